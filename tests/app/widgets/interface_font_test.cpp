// Chinese text in the interface's faces, whatever the locale: Simplified Chinese forms, never
// the Japanese forms a locale's fallback picks.
#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "app/widgets/interface_font.h"

namespace {

// The faces that draw `text` in `font`.
QStringList FacesOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        faces << run.rawFont().familyName();
    }
    return faces;
}

TEST(InterfaceFont, ChineseTextIsDrawnInASimplifiedChineseFace) {
    const QString text = QStringLiteral("直骨关 地图级别:12 比例尺");
    const QString chinese = app::ChineseFontFamilies().first();
    for (const QFont& font : {QApplication::font(), app::DialogFont()}) {
        SCOPED_TRACE(font.toString().toStdString());
        EXPECT_EQ(FacesOf(text, font), QStringList{chinese});
    }
    EXPECT_EQ(app::DialogFont().pixelSize(), 12);
}

}  // namespace
