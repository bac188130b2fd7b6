// The room kept for the map pages' own controls, against the packed pages in a real offscreen
// view: every control each page shows, in each state that changes its size (a drawing tool's
// action buttons, the traffic legend, the open overview), lies inside that room, on a narrow and
// a wide map. The location bar keeps clear of the room, so it never covers a control.
#ifdef VANTOREL_HAS_PAGE_RESOURCES

#include <QRectF>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/page/page_controls.h"
#include "map_view_harness.h"

namespace {

using testmainwindow::MapView;
using testmainwindow::WaitUntil;

struct Shown {
    QString what;
    QRect rect;  // the element's pixels, rounded outward
};

// Every element of the page's controls that takes room (not the corners that hold them), with
// its class, in map pixels. The overview's small map counts as a whole: its tiles reach past
// its frame, which clips them.
std::vector<Shown> ShownControls(MapView& view) {
    const QVariantList found =
        view.Run(QStringLiteral(
                     "(function () { var out = [];"
                     " document.querySelectorAll('.leaflet-control, .leaflet-control *').forEach("
                     "  function (e) {"
                     "   var mini = e.closest('.leaflet-control-minimap');"
                     "   if (mini && mini !== e) return;"
                     "   var r = e.getBoundingClientRect();"
                     "   if (!r.width || !r.height) return;"
                     "   out.push([String(e.className || e.tagName), r.left, r.top, r.right,"
                     "             r.bottom]); });"
                     " return out; })()"))
            .toList();
    std::vector<Shown> shown;
    for (const QVariant& item : found) {
        const QVariantList v = item.toList();
        const int left = static_cast<int>(std::floor(v[1].toDouble()));
        const int top = static_cast<int>(std::floor(v[2].toDouble()));
        const int right = static_cast<int>(std::ceil(v[3].toDouble()));
        const int bottom = static_cast<int>(std::ceil(v[4].toDouble()));
        shown.push_back({v[0].toString(), QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))});
    }
    return shown;
}

std::string Text(const QRect& r) {
    return std::to_string(r.left()) + ", " + std::to_string(r.top()) + ", " +
           std::to_string(r.width()) + " x " + std::to_string(r.height());
}

// Each control shown lies inside one of the page's kept rectangles.
void ExpectInsideTheRoom(MapView& view, bool baidu, QSize map, const char* state) {
    SCOPED_TRACE(state);
    const std::vector<QRect> room = app::PageControlRects(baidu, map);
    const std::vector<Shown> shown = ShownControls(view);
    EXPECT_GE(shown.size(), 4u) << "the page shows its controls";
    for (const Shown& s : shown) {
        bool inside = false;
        for (const QRect& kept : room) {
            inside = inside || kept.contains(s.rect);
        }
        EXPECT_TRUE(inside) << s.what.toStdString() << " at " << Text(s.rect)
                            << " lies outside the room kept for the controls";
    }
}

void Resize(MapView& view, QSize map) {
    view.View().resize(map);
    ASSERT_TRUE(WaitUntil([&] {
        const QVariantList size = view.Run("[zeb.map.getSize().x, zeb.map.getSize().y]").toList();
        return size.size() == 2 && size[0].toInt() == map.width() &&
               size[1].toInt() == map.height();
    })) << "the map did not take the view's size";
}

TEST(PageControls, LieInsideTheRoomKeptForThem) {
    struct Family {
        const char* name;
        engine::TMapType layer;
        bool baidu;
    };
    for (const Family& family : {Family{"Google page", engine::TMapType::mtGoogleSatellite, false},
                                 Family{"Baidu page", engine::TMapType::mtBaiduRoadMap, true}}) {
        SCOPED_TRACE(family.name);
        MapView view;  // routes nowhere: every request off the machine is blocked
        app::PageSettings settings;
        settings.OfflineMode = true;
        ASSERT_TRUE(view.Load(family.layer, settings));
        if (!family.baidu) {
            // The attribution line comes a second after the map.
            ASSERT_TRUE(WaitUntil([&] {
                return view.Run("!!document.getElementById('copyright-control')").toBool();
            }));
        }
        for (const QSize map : {QSize(504, 600), QSize(846, 500)}) {
            SCOPED_TRACE(map.width());
            Resize(view, map);
            ExpectInsideTheRoom(view, family.baidu, map, "as loaded");
            // Each drawing tool shows its action buttons beside the bar while it draws.
            const QString tool = QStringLiteral(
                "Array.from(document.querySelectorAll('.leaflet-pm-draw .button-container'))"
                ".filter(function (e) { return e.getBoundingClientRect().height > 0; })");
            const int tools = view.Run(tool + ".length").toInt();
            EXPECT_GE(tools, 4);
            for (int i = 0; i < tools; ++i) {
                SCOPED_TRACE(i);
                view.Run(
                    QStringLiteral("zeb.map.pm.disableDraw(); %1[%2].querySelector('a').click();")
                        .arg(tool)
                        .arg(i));
                EXPECT_TRUE(
                    view.Run(QStringLiteral("%1[%2].classList.contains('active')").arg(tool).arg(i))
                        .toBool())
                    << "the tool is drawing";
                ExpectInsideTheRoom(view, family.baidu, map, "a tool drawing");
            }
            view.Run("zeb.map.pm.disableDraw()");
            if (family.baidu) {
                view.Run("document.querySelector('.traffic-control-button').click()");
                ASSERT_TRUE(view.Run("zeb.trafficControl.isPanelShown()").toBool());
                ExpectInsideTheRoom(view, family.baidu, map, "the traffic legend open");
                view.Run("zeb.trafficControl.hideTraffic()");
            }
            view.Run("document.querySelector('.leaflet-control-minimap-toggle-display').click()");
            ASSERT_TRUE(WaitUntil([&] {
                return view
                    .Run(
                        "document.querySelector('.leaflet-control-minimap')"
                        ".getBoundingClientRect().width > 100")
                    .toBool();
            })) << "the overview did not open";
            ExpectInsideTheRoom(view, family.baidu, map, "the overview open");
            view.Run("document.querySelector('.leaflet-control-minimap-toggle-display').click()");
        }
        EXPECT_EQ(view.Page().errors, QStringList());
    }
}

}  // namespace

#endif  // VANTOREL_HAS_PAGE_RESOURCES
