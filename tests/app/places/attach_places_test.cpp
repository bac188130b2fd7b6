// The place and POI panels in the main window: where they sit and how the area flows.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>

#include "app/frame/main_form_fixture.h"
#include "app/frame/map_events.h"
#include "app/page/page_controls.h"
#include "app/places/location_bar.h"
#include "app/places/web_gmaps_lookup_edit.h"
#include "app/poi/poi_panel.h"
#include "fake_web.h"
#include "geodata/boundary/boundary_store.h"
#include "geodata/search/geocoder.h"
#include "geodata/search/poi_searcher.h"
#include "geodata/text/encoding.h"

namespace testmainwindow {
namespace {

class AttachPlacesTest : public MainFormFixture {
  protected:
    // A click on the place's row of the tree, as the user makes it.
    void ClickPlace(const QString& name) {
        auto* tree = Find<QTreeWidget>("tvCity");
        const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->scrollToItem(found[0]);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(found[0]).center());
    }
};

TEST_F(AttachPlacesTest, PanelsSitInTheirSections) {
    Settings().SetStrSetting(engine::StrSetting::LastNodeText, "鼓楼区(320106)");
    Window();
    auto* tree = Find<QTreeWidget>("tvCity");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(Find<QWidget>("pnlChinaCity")->isAncestorOf(tree));
    EXPECT_TRUE(Find<QWidget>("pnlChinaCity")
                    ->isAncestorOf(Find<app::TWebGMapsLookupEdit>("WebGMapsLookupEdit1")));
    ASSERT_GE(tree->topLevelItemCount(), 6);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("中国"));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("鼓楼区(320106)"));
    EXPECT_EQ(tree->currentItem()->parent()->text(0), QStringLiteral("南京市"));

    auto* box = Find<QPlainTextEdit>("mmoCoordinates");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Find<QWidget>("pnlCoordinates")->isAncestorOf(box));
    EXPECT_TRUE(Find<QWidget>("pnlPOI")->isAncestorOf(Find<QWidget>("lstPOI")));

    // "POI下载" shows and hides the panel.
    auto* act = Find<QAction>("actPOISearch");
    EXPECT_TRUE(act->isEnabled());
    act->trigger();
    EXPECT_TRUE(Find<QWidget>("pnlPOI")->isHidden());
    EXPECT_FALSE(Settings().GetBoolSetting(engine::BoolSetting::ShowPOISearchBar));
    act->trigger();
    EXPECT_FALSE(Find<QWidget>("pnlPOI")->isHidden());
}

TEST_F(AttachPlacesTest, PoiPanelStartsWithTheStoredKeywordAndTag) {
    Settings().SetStrSetting(engine::StrSetting::POIKeyWord, "加油站");
    Settings().SetStrSetting(engine::StrSetting::POIQueryTag, "中石化");
    Window();
    EXPECT_EQ(Find<QLineEdit>("edtKeyWord")->text(), QStringLiteral("加油站"));
    EXPECT_EQ(Find<QLineEdit>("edtQueryTag")->text(), QStringLiteral("中石化"));
}

TEST_F(AttachPlacesTest, AnOutlineBecomesTheAreaAndCanBeExported) {
    {
        geodata::TBoundary store(Paths().configFile.parent_path() / "boundary.dat");
        store.Save("玄武区", "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    }
    Window().show();
    ClickPlace(QStringLiteral("玄武区"));
    ASSERT_FALSE(fakes_.page.scripts.isEmpty());
    EXPECT_EQ(fakes_.page.scripts.back(),
              QStringLiteral("showBoundary(\"_p~iF~ps|U_ulLnnqC_mqNvxq`@\");"));
    EXPECT_TRUE(Find<QComboBox>("cbbProfile")->currentText().startsWith(QStringLiteral("玄武区")));

    // The page reports the shown outline back as the area.
    EXPECT_FALSE(Find<QAction>("actExportBoundary")->isEnabled());
    emit Window().Events().areaCompleted(QStringLiteral("118.79,32.05;118.85,32.10;118.90,32.04"));
    EXPECT_TRUE(Find<QAction>("actExportBoundary")->isEnabled());
    EXPECT_EQ(Find<QPlainTextEdit>("mmoCoordinates")->toPlainText(),
              QStringLiteral("118.79,32.05,118.85,32.10,118.90,32.04"));
}

TEST_F(AttachPlacesTest, ADrawnAreaDoesNotReplaceTheClickedPlacesOutline) {
    const auto store = Paths().configFile.parent_path() / "boundary.dat";
    const std::string outline = "_p~iF~ps|U_ulLnnqC_mqNvxq`@";
    geodata::TBoundary(store).Save("玄武区", outline);
    Window().show();
    ClickPlace(QStringLiteral("玄武区"));
    // The page shows the outline and reports it back, then the user draws a rectangle.
    emit Window().Events().areaCompleted(
        QStringLiteral("-126.453,43.252,-120.95,40.7,-120.2,38.5"));
    emit Window().Events().areaCompleted(QStringLiteral("118.5,32.5;118.9,31.9"));

    auto* menu = Find<QMenu>("pmCity");
    ASSERT_NE(menu, nullptr);
    auto* save = Find<QAction>("actSavePartitionDistrict");
    save->trigger();
    EXPECT_EQ(geodata::TBoundary(store).GetLatLngs("玄武区"), outline);
    QMetaObject::invokeMethod(menu, "aboutToShow");
    EXPECT_FALSE(save->isEnabled()) << "nothing goes with the place's name any more";

    // A click on the place pairs its outline with its name again.
    ClickPlace(QStringLiteral("玄武区"));
    QMetaObject::invokeMethod(menu, "aboutToShow");
    EXPECT_TRUE(save->isEnabled());
}

TEST_F(AttachPlacesTest, FirstPageLoadShowsTheDistrictInTheLocationBar) {
    testsupport::LoopbackServer server;
    setenv("VANTOREL_ROUTE", server.BaseUrl().c_str(), 1);
    server.SetAnswer(testplaces::ServerPath(geodata::DistrictQueryUrl(39.91, 116.40)),
                     testplaces::JsonBody(geodata::Utf8ToGbk(
                         R"({"report":"0","dist":"中国,北京市,北京市,东城区"})")));
    Settings().SetFloatSetting(engine::FloatSetting::Latitude, 39.91);
    Settings().SetFloatSetting(engine::FloatSetting::Longitude, 116.40);
    Settings().SetIntSetting(engine::IntSetting::ZoomLevel, 12);
    Window().show();
    auto* bar = Find<app::LocationBar>("pnlLocation");
    ASSERT_NE(bar, nullptr);

    // The lookup runs once the page is there, and the bar is placed after the window was built.
    emit Window().MapView()->page()->loadFinished(true);
    EXPECT_TRUE(testplaces::WaitFor([bar] { return bar->isVisible(); }));
    EXPECT_EQ(bar->text(), QStringLiteral("当前位置：中国>北京市>北京市>东城区"));
    testplaces::Settle();
    unsetenv("VANTOREL_ROUTE");
}

// The location bar stands 8 pixels (18 on the Baidu page) right of where the GPS panel ends, so
// that both shown leave "当前位置：" and the whole path visible, where the map has room for it
// (a 1366-pixel window). On the narrower map of a 1024-pixel window it stands elsewhere on the
// map, its whole line over none of the page's controls and not under the GPS panel. It moves
// when the window is resized and when the panel is shown or hidden.
TEST_F(AttachPlacesTest, TheLocationBarStandsBesideTheGpsPanelOrClearOfTheControls) {
    testsupport::LoopbackServer server;
    setenv("VANTOREL_ROUTE", server.BaseUrl().c_str(), 1);
    server.SetAnswer(testplaces::ServerPath(geodata::DistrictQueryUrl(39.91, 116.40)),
                     testplaces::JsonBody(geodata::Utf8ToGbk(
                         R"({"report":"0","dist":"中国,北京市,北京市,东城区"})")));
    struct Step {
        const char* name;
        int windowWidth;
        bool gpsShown;
    };
    // From the wide window to the narrow one and back, the panel shown and hidden in each.
    const Step steps[] = {
        {"wide, panel shown", 1366, true},       {"wide, panel hidden", 1366, false},
        {"narrow, panel hidden", 1024, false},   {"narrow, panel shown", 1024, true},
        {"wide again, panel shown", 1366, true},
    };
    for (const auto& [layer, gap] : {std::pair{engine::TMapType::mtGoogleSatellite, 8},
                                     std::pair{engine::TMapType::mtBaiduRoadMap, 18}}) {
        SCOPED_TRACE(gap);
        window_.reset();
        Settings().SetIntSetting(engine::IntSetting::MapTypeIndex, static_cast<int>(layer));
        Settings().SetFloatSetting(engine::FloatSetting::Latitude, 39.91);
        Settings().SetFloatSetting(engine::FloatSetting::Longitude, 116.40);
        Settings().SetIntSetting(engine::IntSetting::ZoomLevel, 12);
        // A desktop's window (the test platform's own screen is 800 x 600, which the window
        // would take).
        Window().resize(1366, 768);
        Window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
        auto* gps = Find<QWidget>("pnlGPSNavigation");
        auto* bar = Find<app::LocationBar>("pnlLocation");
        QWidget* map = Window().MapView();
        emit Window().MapView()->page()->loadFinished(true);
        ASSERT_TRUE(testplaces::WaitFor([bar] { return bar->isVisible(); }));

        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            Window().resize(step.windowWidth, 768);
            if (gps->isVisible() != step.gpsShown) {
                Find<QAction>("actGPSNavigation")->trigger();
            }
            testplaces::Settle();
            ASSERT_EQ(Window().width(), step.windowWidth);
            ASSERT_EQ(gps->isVisible(), step.gpsShown);
            ASSERT_TRUE(bar->isVisible());

            const QRect shown = bar->geometry();  // in the map's pixels
            const QRect panel = app::RectIn(*map, *gps);
            EXPECT_TRUE(map->rect().contains(shown)) << "the bar lies on the map";
            for (const QRect& control : app::PageControlRects(gap == 18, map->size())) {
                EXPECT_FALSE(shown.intersects(control))
                    << "the bar covers a control at " << control.x() << ", " << control.y();
            }
            if (step.gpsShown) {
                EXPECT_FALSE(shown.intersects(panel)) << "the bar lies under the GPS panel";
            }
            EXPECT_EQ(bar->text(), QStringLiteral("当前位置：中国>北京市>北京市>东城区"));
            EXPECT_GE(bar->contentsRect().width(),
                      bar->fontMetrics().horizontalAdvance(bar->text()))
                << "the bar is as wide as its text";
            const QPoint own(panel.right() + 1 + gap, 10);
            if (step.windowWidth == 1366) {
                EXPECT_EQ(shown.topLeft(), own) << "beside the panel";
            } else {
                // The own place would reach under the zoom buttons or past the map's edge.
                EXPECT_GT(own.x() + shown.width(), map->width() - 44);
                EXPECT_NE(shown.topLeft(), own);
            }
        }
    }
    testplaces::Settle();
    unsetenv("VANTOREL_ROUTE");
}

// With the location bar hidden a POI search runs the whole district step first: the place
// under the map centre is selected in the tree and stored, the time of the lookup too, and the
// search asks for the place's city.
TEST_F(AttachPlacesTest, APoiSearchWithoutTheLocationBarTakesTheDistrictStep) {
    testsupport::LoopbackServer server;
    setenv("VANTOREL_ROUTE", server.BaseUrl().c_str(), 1);
    server.SetAnswer(testplaces::ServerPath(geodata::DistrictQueryUrl(31.23, 121.47)),
                     testplaces::JsonBody(geodata::Utf8ToGbk(
                         R"({"report":"0","dist":"中国,上海市,上海城区,黄浦区"})")));
    server.SetAnswer(
        testplaces::ServerPath(geodata::TPOISearcher::RequestUrl({})),
        testplaces::JsonBody(R"({"status":0,"total":1,"results":[{"uid":"u1",)"
                             R"("name":"咖啡馆","location":{"lat":31.2,"lng":121.4}}]})"));
    Settings().SetFloatSetting(engine::FloatSetting::Latitude, 31.23);
    Settings().SetFloatSetting(engine::FloatSetting::Longitude, 121.47);
    Settings().SetIntSetting(engine::IntSetting::ZoomLevel, 12);
    Settings().SetStrSetting(engine::StrSetting::BaiduAK, "own");
    Settings().SetStrSetting(engine::StrSetting::LastNodeText, "鼓楼区(320106)");
    Settings().SetBoolSetting(engine::BoolSetting::AutoCreatePOIMarker, false);
    Window().show();
    ASSERT_FALSE(Find<app::LocationBar>("pnlLocation")->isVisible());

    Find<QLineEdit>("edtKeyWord")->setText(QStringLiteral("咖啡"));
    QTest::mouseClick(Find<QPushButton>("btnSearchPOIs"), Qt::LeftButton);
    auto* list = Find<QListWidget>("lstPOI");
    ASSERT_TRUE(testplaces::WaitFor(
        [&] { return list->count() == 1 && Find<QPushButton>("btnSearchPOIs")->isEnabled(); }));

    EXPECT_EQ(Settings().GetStrSetting(engine::StrSetting::LastNodeText), "黄浦区");
    EXPECT_GT(Settings().GetFloatSetting(engine::FloatSetting::QueryDistTime), 40000.0)
        << "the time of the lookup, in days since 1899";
    auto* tree = Find<QTreeWidget>("tvCity");
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("黄浦区"));
    EXPECT_EQ(tree->currentItem()->parent()->text(0), QStringLiteral("上海市"));
    EXPECT_EQ(Find<app::TWebGMapsLookupEdit>("WebGMapsLookupEdit1")->Region(),
              QStringLiteral("上海城区"));
    const QWidget* focus = Window().focusWidget();
    const QWidget* map = Window().MapView();
    EXPECT_TRUE(focus == map || map->isAncestorOf(focus)) << "the map has the focus";
    std::string asked;
    for (const auto& request : server.Requests()) {
        if (request.target.find("query=") != std::string::npos) {
            asked = request.target;
        }
    }
    EXPECT_NE(asked.find("&region=%E4%B8%8A%E6%B5%B7%E5%B8%82"), std::string::npos)
        << "the search asks for 上海市: " << asked;
    testplaces::Settle();
    unsetenv("VANTOREL_ROUTE");
}

// A district lookup that cannot be read is said in the status bar, not in a message box.
TEST_F(AttachPlacesTest, AFailedDistrictLookupIsSaidInTheStatusBar) {
    testsupport::LoopbackServer server;
    setenv("VANTOREL_ROUTE", server.BaseUrl().c_str(), 1);
    server.SetAnswer(testplaces::ServerPath(geodata::DistrictQueryUrl(39.91, 116.40)),
                     testplaces::JsonBody("Internal Server Error", 500));
    Settings().SetFloatSetting(engine::FloatSetting::Latitude, 39.91);
    Settings().SetFloatSetting(engine::FloatSetting::Longitude, 116.40);
    Window().show();
    emit Window().MapView()->page()->loadFinished(true);
    auto* status = Find<QStatusBar>("StatusBar");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(testplaces::WaitFor([status] { return !status->currentMessage().isEmpty(); }));
    EXPECT_EQ(status->currentMessage(),
              QStringLiteral("当前位置查询失败：无法读取行政区服务的答复。"));
    EXPECT_TRUE(fakes_.messages.shown.empty());
    testplaces::Settle();
    unsetenv("VANTOREL_ROUTE");
}

}  // namespace
}  // namespace testmainwindow
