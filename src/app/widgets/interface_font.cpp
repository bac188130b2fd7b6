/*
 * Supplies the Simplified Chinese face names and puts them, as font families, on the application's
 * font or on a dialog font of a given pixel size.
 */
#include "interface_font.h"

#include <QApplication>

namespace app {

QStringList ChineseFontFamilies() {
    return {QStringLiteral("Noto Sans CJK SC"),   QStringLiteral("Source Han Sans SC"),
            QStringLiteral("Source Han Sans CN"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("WenQuanYi Zen Hei"),  QStringLiteral("Droid Sans Fallback")};
}

void UseChineseInterfaceFont(QApplication& app) {
    QFont font = app.font();
    font.setFamilies(ChineseFontFamilies());
    app.setFont(font);
}

QFont DialogFont(int pixelSize, const QString& face) {
    QFont font = QApplication::font();
    QStringList families = ChineseFontFamilies();
    // An empty face leaves only the Chinese list; a given face is tried ahead of it.
    if (!face.isEmpty()) {
        families.prepend(face);
    }
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace app
