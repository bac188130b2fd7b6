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

QFont DialogFont() {
    QFont font = QApplication::font();
    font.setFamilies(ChineseFontFamilies());
    font.setPixelSize(12);
    return font;
}

}  // namespace app
