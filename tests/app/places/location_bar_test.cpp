// The location bar over the map: where it stands beside the GPS panel and the page's controls,
// and how the widget follows the map, the panel and the user's drag.
#include <QFrame>
#include <QTest>
#include <string>

#include <gtest/gtest.h>

#include "app/page/page_controls.h"
#include "app/places/location_bar.h"
#include "app/places/location_bar_place.h"

namespace {

using app::LocationBarRoom;
using app::PlaceLocationBar;

// Left, top, width x height, readable in a failure.
std::string Text(const QRect& r) {
    return std::to_string(r.left()) + ", " + std::to_string(r.top()) + ", " +
           std::to_string(r.width()) + " x " + std::to_string(r.height());
}

// The GPS panel where the window puts it, right of the drawing tools.
const QRect kGpsPanel(56, 10, 272, 70);
// "当前位置：" and a district path of four parts, in a 12-pixel face.
const QSize kBar(220, 23);

struct PlaceCase {
    const char* name;
    bool baidu;
    QSize map;
    QRect gps;
    bool gpsShown;
    QSize bar;
    QRect expected;
};

// 846 pixels is the map of a 1366-pixel window, 504 that of a 1024-pixel one. The own place is
// 8 pixels (Baidu 18) right of the panel, 10 from the top. On the narrow map the zoom buttons
// stand at x 460 to 494; the bar keeps 8 pixels from them and from every other control. The
// drawing tools' action buttons reach x 228 on the rows of the line and the polygon tools.
const PlaceCase kPlaceCases[] = {
    {"wide, panel shown", false, {846, 600}, kGpsPanel, true, kBar, {336, 10, 220, 23}},
    {"wide, panel hidden", false, {846, 600}, kGpsPanel, false, kBar, {336, 10, 220, 23}},
    {"Baidu wide, panel shown", true, {846, 600}, kGpsPanel, true, kBar, {346, 10, 220, 23}},
    {"Baidu wide, panel hidden", true, {846, 600}, kGpsPanel, false, kBar, {346, 10, 220, 23}},
    // Narrow, panel hidden: the top row, left of the zoom buttons.
    {"narrow, panel hidden", false, {504, 600}, kGpsPanel, false, kBar, {232, 10, 220, 23}},
    {"Baidu narrow, panel hidden", true, {504, 600}, kGpsPanel, false, kBar, {232, 10, 220, 23}},
    // Narrow, panel shown: below the panel, right of the drawing tools' action buttons.
    {"narrow, panel shown", false, {504, 600}, kGpsPanel, true, kBar, {274, 88, 220, 23}},
    {"Baidu narrow, panel shown", true, {504, 600}, kGpsPanel, true, kBar, {274, 88, 220, 23}},
    // A path too long for the rows beside the tools: below the circle tool's action button.
    {"narrow, long path", false, {504, 600}, kGpsPanel, false, {400, 23}, {94, 170, 400, 23}},
    // The panel dragged to the middle of the top: the bar stands left of it.
    {"panel in the middle", false, {846, 600}, {400, 10, 272, 70}, true, kBar, {172, 10, 220, 23}},
    // A very narrow map: below the drawing tools' action buttons, and on the Baidu page below
    // the traffic legend.
    {"very narrow", false, {300, 600}, kGpsPanel, false, kBar, {70, 170, 220, 23}},
    {"Baidu very narrow", true, {300, 600}, kGpsPanel, false, kBar, {70, 245, 220, 23}},
    // Wider than any free row: the widest stretch of any row, the highest of equally wide
    // ones; on the very narrow map the top row's gap of 11 pixels loses to a lower row.
    {"no room for the line", false, {504, 600}, kGpsPanel, false, {600, 23}, {10, 172, 484, 23}},
    {"no room, narrow gap above",
     false,
     {300, 600},
     kGpsPanel,
     false,
     {1000, 23},
     {10, 172, 280, 23}},
};

TEST(LocationBarPlace, StandsBesideThePanelOrClearOfTheControls) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        const LocationBarRoom room{c.map, c.gps, c.gpsShown, c.baidu};
        const QRect placed = PlaceLocationBar(room, c.bar);
        EXPECT_EQ(Text(placed), Text(c.expected));
        EXPECT_TRUE(QRect(QPoint(0, 0), c.map).contains(placed)) << "on the map";
        for (const QRect& control : app::PageControlRects(c.baidu, c.map)) {
            EXPECT_FALSE(placed.intersects(control)) << "over a control at " << Text(control);
        }
        if (c.gpsShown) {
            EXPECT_FALSE(placed.intersects(c.gps)) << "under the GPS panel";
        }
    }
}

// The map as the frame wires it: the bar, the GPS panel over the map, a placer that puts the
// bar at the panel's right (or left of the map's right edge when that has no room).
class LocationBarWidget : public ::testing::Test {
  protected:
    LocationBarWidget() {
        map.resize(600, 400);
        panel = new QFrame(&map);
        panel->setGeometry(20, 10, 100, 50);
        panel->hide();
        bar = new app::LocationBar(&map);
        bar->SetPlacer([this](QSize size) {
            asked = size;
            const int left = panel->isHidden() ? 10 : panel->geometry().right() + 9;
            return QRect(QPoint(std::min(left, map.width() - size.width() - 10), 10), size);
        });
        bar->Follow(panel);
        map.show();
    }

    int TextWidth(const QString& text) const { return bar->fontMetrics().horizontalAdvance(text); }

    QWidget map;
    QFrame* panel = nullptr;
    app::LocationBar* bar = nullptr;
    QSize asked;
    const QString path = QStringLiteral("当前位置：中国>北京市");
};

TEST_F(LocationBarWidget, IsNamedHiddenAtFirstAndAsWideAsItsText) {
    EXPECT_EQ(bar->objectName(), QStringLiteral("pnlLocation"));
    EXPECT_FALSE(bar->isVisible());
    bar->ShowText(path, true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(asked.width(), TextWidth(path) + 8);
    EXPECT_EQ(bar->geometry(), QRect(QPoint(10, 10), asked));
    EXPECT_EQ(bar->text(), path);
    bar->ShowText(QString(), false);
    EXPECT_FALSE(bar->isVisible());
    bar->ShowText(path, true);
    bar->ShowText(QString(), true);
    EXPECT_FALSE(bar->isVisible()) << "an empty path hides the bar";
}

TEST_F(LocationBarWidget, MovesWhenTheMapOrThePanelChanges) {
    bar->ShowText(path, true);
    ASSERT_EQ(bar->pos(), QPoint(10, 10));
    panel->show();
    EXPECT_EQ(bar->pos(), QPoint(128, 10)) << "shown panel";
    panel->move(200, 10);
    EXPECT_EQ(bar->pos(), QPoint(308, 10)) << "moved panel";
    map.resize(300, 400);
    EXPECT_EQ(bar->pos(), QPoint(300 - bar->width() - 10, 10)) << "narrower map";
    panel->hide();
    EXPECT_EQ(bar->pos(), QPoint(10, 10)) << "hidden panel";
}

// A place narrower than the text shows its start, cut, and the whole text as the tool tip.
TEST_F(LocationBarWidget, CutsItsTextWhereThePlaceIsNarrower) {
    bar->SetPlacer([](QSize size) { return QRect(10, 10, size.width() / 2, size.height()); });
    bar->ShowText(path, true);
    EXPECT_EQ(bar->FullText(), path);
    EXPECT_TRUE(bar->text().endsWith(QChar(0x2026))) << bar->text().toStdString();
    EXPECT_TRUE(path.startsWith(bar->text().chopped(1)));
    EXPECT_LE(TextWidth(bar->text()) + 8, bar->width());
    EXPECT_EQ(bar->toolTip(), path);

    bar->SetPlacer([](QSize size) { return QRect(QPoint(10, 10), size); });
    bar->PlaceAgain();
    EXPECT_EQ(bar->text(), path);
    EXPECT_TRUE(bar->toolTip().isEmpty());
}

// The user's drag keeps the bar inside the map; a dragged bar keeps its place when the map or
// the panel change, staying inside the map, until the next path places it anew.
TEST_F(LocationBarWidget, ADraggedBarKeepsItsPlaceUntilTheNextPath) {
    bar->ShowText(path, true);
    const QPoint grab(5, 5);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QTest::mouseMove(bar, grab + QPoint(200, 300));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(200, 300));
    EXPECT_EQ(bar->pos(), QPoint(210, 310));

    panel->show();
    EXPECT_EQ(bar->pos(), QPoint(210, 310)) << "the panel shown";
    map.resize(200, 200);
    EXPECT_TRUE(map.rect().contains(bar->geometry())) << Text(bar->geometry());
    EXPECT_EQ(bar->pos(), QPoint(200 - bar->width(), 200 - bar->height()));

    map.resize(600, 400);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QTest::mouseMove(bar, grab + QPoint(-1000, -1000));
    EXPECT_EQ(bar->pos(), QPoint(0, 0)) << "dragged against the map's corner";

    bar->ShowText(QStringLiteral("当前位置：中国>上海市"), true);
    EXPECT_EQ(bar->pos(), QPoint(128, 10)) << "the next path places the bar";
}

}  // namespace
