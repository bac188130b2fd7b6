// The page elements that can hold the keyboard focus (markers of every kind, the area's
// handles), on both page families in a real offscreen view. The browser gives the page's last
// focused element its focus back whenever the view gets the focus again; that never moves the
// map, whether the view comes back from another window or from another widget of its window
// with a click on the map. A mouse press on a marker moves no map either, while a Tab onto a
// marker out of sight still shows it.
#ifdef VANTOREL_HAS_PAGE_RESOURCES

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "app/page/page_scripts.h"
#include "app/support/page_answer.h"
#include "app/support/qt_print.h"
#include "encoded_polyline.h"
#include "map_view_harness.h"
#include "support/tile_server.h"

namespace {

using testmainwindow::EncodedPolyline;
using testmainwindow::MapView;
using testmainwindow::WaitUntil;

constexpr int kZoom = 14;
constexpr engine::TGLatLng kHome{39.88, 116.43};

struct Family {
    const char* name;
    engine::TMapType layer;
    double areaSize;  // degrees: the area's corners some 50 pixels apart at the zoom
};

// Cases are named by their family (not by the bytes of the value).
void PrintTo(const Family& family, std::ostream* out) {
    *out << family.name;
}

const Family kGoogle{"google", engine::TMapType::mtGoogleRoadMap, 0.004};
const Family kBaidu{"baidu", engine::TMapType::mtBaiduRoadMap, 0.012};

// How the view loses the focus and gets it back.
enum class Away {
    AnotherWindow,                    // the marker editor opens, and closes again
    AnotherWidgetThenAClickOnTheMap,  // a row of the POI list, then a click on the map
};

// A page of one family, with another widget in the view's window (standing for the POI list)
// and another window (standing for the marker editor). Scripts run here end in a plain value:
// the page would otherwise hand back the map object, which takes it ages to copy.
class MarkerFocusPageView : public ::testing::TestWithParam<Family> {
  protected:
    void SetUp() override {
        view_.Router().RouteTo(QString::fromStdString(tiles_.BaseUrl()));
        app::PageSettings settings;
        settings.Latitude = kHome.lat;
        settings.Longitude = kHome.lng;
        settings.ZoomLevel = kZoom;
        ASSERT_TRUE(view_.Load(GetParam().layer, settings));
        list_.setGeometry(0, MapView::kHeight - 24, 80, 24);
        list_.show();
        view_.View().activateWindow();
        view_.View().setFocus();
        ASSERT_TRUE(WaitUntil([this] { return PageHasFocus(); })) << "the view took no focus";
        // Every move of the map is counted, and every focus the page's elements take.
        view_.Run(
            "window.moves = 0; zeb.map.on('movestart', function () { ++window.moves; });"
            "window.focuses = 0;"
            "window.addEventListener('focus', function (e) {"
            " if (e.target !== window) ++window.focuses; }, true); true");
    }

    void TearDown() override { EXPECT_EQ(view_.Page().errors, QStringList()); }

    app::TChromium& Host() { return view_.Host(); }
    bool PageHasFocus() { return view_.Run("document.hasFocus()").toBool(); }
    int Moves() { return view_.Run("window.moves").toInt(); }

    QString Centre() {
        return view_
            .Run("zeb.map.getCenter().lat.toFixed(7) + ',' + zeb.map.getCenter().lng.toFixed(7)")
            .toString();
    }

    // Centres the map there, once its markers stand still.
    void CentreOn(engine::TGLatLng at) {
        Host().SetCenterAndZoom(at.lat, at.lng, kZoom);
        ASSERT_TRUE(view_.WaitForMarkersToSettle());
    }

    // A row of the POI list centres the map on a place beside `at`: `at` lies out of sight, a
    // little beyond the map's left edge (where a clusterer still keeps a place marker).
    void CentreBeside(engine::TGLatLng at) {
        const QVariantList centre =
            view_
                .Run(
                    QStringLiteral("(function () { var z = zeb.map.getZoom();"
                                   " var c = zeb.map.unproject(zeb.map.project(L.latLng(%1, %2), z)"
                                   "  .add([zeb.map.getSize().x / 2 + 80, 0]), z);"
                                   " return [c.lat, c.lng]; })()")
                        .arg(at.lat, 0, 'f', 7)
                        .arg(at.lng, 0, 'f', 7))
                .toList();
        ASSERT_EQ(centre.size(), 2);
        CentreOn({centre[0].toDouble(), centre[1].toDouble()});
    }

    bool MarkedOutOfSight() {
        return view_
            .Run("document.querySelector('[data-focus-case]').getBoundingClientRect().right <= 0")
            .toBool();
    }

    // Marks the element `expression` gives as the one under test and counts the focus events
    // it gets; false when there is no such element.
    bool Mark(const QString& expression) {
        return view_
            .Run(
                "(function () {"
                " document.querySelectorAll('[data-focus-case]').forEach(function (e) {"
                "  e.removeAttribute('data-focus-case'); });"
                " var e = " +
                expression +
                "; if (!e) return false;"
                " e.setAttribute('data-focus-case', '');"
                " e.focusCount = 0;"
                " e.addEventListener('focus', function () { ++e.focusCount; });"
                " return true; })()")
            .toBool();
    }

    int MarkedFocusCount() {
        return view_.Run("document.querySelector('[data-focus-case]').focusCount").toInt();
    }

    bool MarkedHasFocus() {
        return view_.Run("document.activeElement === document.querySelector('[data-focus-case]')")
            .toBool();
    }

    // A press on the marked element, moved by `shift` before the release (a drag), as the user
    // makes it.
    bool PressAndRelease(QPoint shift) {
        const auto spot = view_.MiddleOf("[data-focus-case]");
        QWidget* input = view_.View().focusProxy();
        if (!spot || input == nullptr) {
            return false;
        }
        QTest::mouseMove(input, *spot);
        QTest::mousePress(input, Qt::LeftButton, {}, *spot);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(input, *spot + shift * step / 4);
        }
        QTest::mouseRelease(input, Qt::LeftButton, {}, *spot + shift);
        return true;
    }

    // The view loses the focus, and gets it back; the marked element, which held the page's
    // focus, must get it back. A click on the map lands on its middle and must act there.
    void AwayAndBack(Away away) {
        const int focusesBefore = MarkedFocusCount();
        view_.Run(
            "window.clickedAt = null;"
            "zeb.map.once('click', function (e) { window.clickedAt = e.containerPoint; }); true");
        if (away == Away::AnotherWindow) {
            editor_.show();
            editor_.activateWindow();
            editor_.setFocus();
        } else {
            list_.setFocus(Qt::MouseFocusReason);
        }
        ASSERT_TRUE(WaitUntil([this] { return !PageHasFocus(); })) << "the view kept the focus";

        const QPoint middle(MapView::kWidth / 2, MapView::kHeight / 2);
        if (away == Away::AnotherWindow) {
            editor_.hide();
            view_.View().activateWindow();
        } else {
            // The press's focus first, as the window gives it, then the click itself: the
            // browser takes the page's focus and a mouse press on separate channels, and a
            // press handled first would leave no element to give the focus back to.
            view_.View().focusProxy()->setFocus(Qt::MouseFocusReason);
        }
        ASSERT_TRUE(WaitUntil([&] { return MarkedFocusCount() > focusesBefore; }))
            << "the page did not give the element its focus back";
        if (away == Away::AnotherWidgetThenAClickOnTheMap) {
            QTest::mouseMove(view_.View().focusProxy(), middle);
            QTest::mouseClick(view_.View().focusProxy(), Qt::LeftButton, {}, middle);
            ASSERT_TRUE(WaitUntil([this] { return view_.Run("!!window.clickedAt").toBool(); }))
                << "the click did not reach the map";
            EXPECT_EQ(view_.Run("window.clickedAt.x + ',' + window.clickedAt.y").toString(),
                      QStringLiteral("%1,%2").arg(middle.x()).arg(middle.y()))
                << "the click acted elsewhere";
        }
    }

    // The marked element, at `at`, holds the page's focus: a row of the POI list centres the
    // map beside it, the view loses the focus and gets it back, and the map stays.
    void ExpectTheFocusGivenBackMovesNoMap(engine::TGLatLng at, Away away) {
        CentreBeside(at);
        ASSERT_TRUE(MarkedOutOfSight());
        const QString centre = Centre();
        view_.Run("window.moves = 0");
        AwayAndBack(away);
        EXPECT_EQ(Moves(), 0) << "the map moved";
        EXPECT_EQ(Centre(), centre);
    }

    testsupport::TileServer tiles_;
    MapView view_;
    QLineEdit list_{&view_.View()};
    QLineEdit editor_;
};

// How the user gives the element the focus.
enum class Gesture { Click, Drag };

struct ElementCase {
    const char* name;
    bool onBaiduPage;
    // Puts the element in at `at`.
    std::function<void(app::TChromium&, engine::TGLatLng at)> put;
    QString element;  // script giving its node
    Gesture gesture;
};

// The element of `selector` nearest to the middle of the map.
QString NearestToMiddle(const QString& selector) {
    return "(function () { var size = zeb.map.getSize(), best = null, bestDistance = 1e9;"
           " document.querySelectorAll('" +
           selector +
           "').forEach(function (e) { var r = e.getBoundingClientRect();"
           "  var d = Math.hypot(r.left + r.width / 2 - size.x / 2,"
           "   r.top + r.height / 2 - size.y / 2);"
           "  if (d < bestDistance) { bestDistance = d; best = e; } });"
           " return best; })()";
}

// An editable triangle with its first corner at `at`: the Google page edits an area it is
// given, the Baidu page one drawn with its tools.
void PutArea(app::TChromium& host, engine::TGLatLng at, const Family& family) {
    const double d = family.areaSize;
    const std::vector<engine::TGLatLng> corners{
        at, {at.lat + d, at.lng + d}, {at.lat + d, at.lng - d}};
    if (family.layer != kBaidu.layer) {
        host.ShowBoundary(EncodedPolyline(corners));
        return;
    }
    QString clicks = "zeb.drawingManager.setDrawingMode('polygon'); zeb.drawingManager.open();";
    for (const auto& p : {corners[0], corners[1], corners[2], corners[0]}) {
        clicks += QStringLiteral(
                      "zeb.map.fire('mousemove', {latlng: L.latLng(%1, %2)});"
                      "zeb.map.fire('click', {latlng: L.latLng(%1, %2)});")
                      .arg(p.lat)
                      .arg(p.lng);
    }
    AnswerOf(host, clicks + "true");
}

std::vector<ElementCase> ElementCases(const Family& family) {
    const bool baiduPage = family.layer == kBaidu.layer;
    const std::vector<ElementCase> all = {
        {"the user's marker", true,
         [](app::TChromium& host, engine::TGLatLng at) {
             host.AddPOI(7, QStringLiteral("标记A"), at.lat, at.lng, QString(), false, false);
         },
         "getPOIMarker(7).getElement()", Gesture::Click},
        {"a place of the POI list", true,
         [](app::TChromium& host, engine::TGLatLng at) {
             geodata::TPOIData place;
             place.name = "车站";
             host.AddMarker(3, at, place, false);
         },
         "zeb.markers[3].getElement()", Gesture::Click},
        {"the search marker", true,
         [](app::TChromium& host, engine::TGLatLng at) {
             host.AddMarker(QStringLiteral("%1,%2,%3").arg(at.lat).arg(at.lng).arg(kZoom),
                            QStringLiteral("北京"));
         },
         "zeb.marker.getElement()", Gesture::Click},
        {"the GPS marker", false,
         [](app::TChromium& host, engine::TGLatLng at) {
             host.RunScript(app::pagescript::ClearNavigationMarker());
             host.RunScript(app::pagescript::AddNavigationMarker(at.lat, at.lng, 8, 50.0,
                                                                 "2024-05-01 10:00:00", QString()));
         },
         "zeb.navigationMarker.getElement()", Gesture::Click},
        {"a corner handle of the area, dragged", true,
         [family](app::TChromium& host, engine::TGLatLng at) { PutArea(host, at, family); },
         NearestToMiddle(".marker-icon:not(.marker-icon-middle)"), Gesture::Drag},
        {"a middle handle of the area", true,
         [family](app::TChromium& host, engine::TGLatLng at) { PutArea(host, at, family); },
         NearestToMiddle(".marker-icon-middle"), Gesture::Click},
    };
    std::vector<ElementCase> cases;
    for (const ElementCase& c : all) {
        if (!baiduPage || c.onBaiduPage) {
            cases.push_back(c);
        }
    }
    return cases;
}

// The user's steps for every kind of element: the user gives it the focus, a row of the
// POI list centres the map on another place, the view loses the focus and gets it back.
TEST_P(MarkerFocusPageView, TheElementGivenTheFocusBackMovesNoMap) {
    int place = 0;
    for (const ElementCase& c : ElementCases(GetParam())) {
        for (Away away : {Away::AnotherWindow, Away::AnotherWidgetThenAClickOnTheMap}) {
            SCOPED_TRACE(std::string(c.name) + (away == Away::AnotherWindow
                                                    ? ", back from another window"
                                                    : ", back with a click on the map"));
            // Each case at a place of its own, the map centred there.
            const engine::TGLatLng at{kHome.lat, kHome.lng + 0.05 * place++};
            c.put(Host(), at);
            CentreOn(at);
            ASSERT_TRUE(Mark(c.element)) << "no such element on the page";
            ASSERT_TRUE(PressAndRelease(c.gesture == Gesture::Drag ? QPoint(24, 16) : QPoint()));
            ASSERT_TRUE(WaitUntil([this] { return MarkedHasFocus(); }))
                << "the press gave the element no focus";

            ExpectTheFocusGivenBackMovesNoMap(at, away);
        }
    }
}

// A press on a marker whose icon hangs over the edge of the map moves nothing, and the click
// reaches the marker.
TEST_P(MarkerFocusPageView, APressOnAMarkerAtTheEdgeMovesNoMap) {
    int reported = 0;
    Host().JsProcessor().OnMarkerCompletedEvent = [&reported](auto&&...) { ++reported; };
    // The marker's point 12 pixels below the map: the upper part of its icon shows.
    view_.Run(QStringLiteral("var p = zeb.map.containerPointToLatLng([200, %1]);"
                             " addPOI(7, 'A', p.lat, p.lng, '', false, false); true")
                  .arg(MapView::kHeight + 12));
    ASSERT_TRUE(Mark("getPOIMarker(7).getElement()"));
    const QString centre = Centre();
    view_.Run("window.moves = 0");
    const QPoint spot(200, MapView::kHeight - 6);
    QTest::mouseMove(view_.View().focusProxy(), spot);
    QTest::mouseClick(view_.View().focusProxy(), Qt::LeftButton, {}, spot);
    ASSERT_TRUE(WaitUntil([&] { return reported > 0; })) << "the click did not reach the marker";
    EXPECT_TRUE(MarkedHasFocus());
    EXPECT_EQ(Moves(), 0) << "the map moved";
    EXPECT_EQ(Centre(), centre);
}

// Walking the page with Tab onto a marker out of sight pans the map to show it; the marker
// given the focus back later moves no map.
TEST_P(MarkerFocusPageView, ATabOntoAMarkerOutOfSightShowsIt) {
    const engine::TGLatLng north{kHome.lat + 0.1, kHome.lng};
    Host().AddPOI(7, QStringLiteral("标记A"), north.lat, north.lng, QString(), false, false);
    ASSERT_TRUE(Mark("getPOIMarker(7).getElement()"));
    const QString inSight = "zeb.map.getBounds().contains(getPOIMarker(7).getLatLng())";
    ASSERT_FALSE(view_.Run(inSight).toBool());
    // Each Tab moves the focus to the next element of the page; the marker comes a few steps
    // after the map itself.
    for (int tab = 0; tab < 10 && !MarkedHasFocus(); ++tab) {
        const int focuses = view_.Run("window.focuses").toInt();
        QTest::keyClick(view_.View().focusProxy(), Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return view_.Run("window.focuses").toInt() > focuses; }))
            << "Tab moved the focus nowhere";
    }
    ASSERT_TRUE(MarkedHasFocus()) << "Tab never reached the marker";
    EXPECT_TRUE(WaitUntil([&] { return view_.Run(inSight).toBool(); }))
        << "the map does not show the marker";

    for (Away away : {Away::AnotherWindow, Away::AnotherWidgetThenAClickOnTheMap}) {
        SCOPED_TRACE(away == Away::AnotherWindow ? "back from another window"
                                                 : "back with a click on the map");
        ExpectTheFocusGivenBackMovesNoMap(north, away);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, MarkerFocusPageView, ::testing::Values(kGoogle, kBaidu),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#endif
