// The place tree and boundary actions against a fake web service on loopback.
#include "app/places/places_controller.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTreeWidget>

#include "app/page/page_scripts.h"
#include "app/places/city_tree_panel.h"
#include "app/places/district_text.h"
#include "app/support/fake_services.h"
#include "engine/core/catalogue.h"
#include "engine/core/number_format.h"
#include "engine/log/logger.h"
#include "engine/settings/settings.h"
#include "fake_text_dialogs.h"
#include "fake_web.h"
#include "geodata/boundary/boundary_store.h"
#include "geodata/polyline/polyline_codec.h"
#include "geodata/search/geocoder.h"
#include "geodata/text/encoding.h"

namespace {

using app::PlacesController;

// A byte-order mark, then one place per line ending in CRLF, with the count of leading tabs giving
// the depth. Depth 0 is a continent, 1 a country or province, 2 a city, 3 a district. The two 朝阳区
// lines differ only by their bracketed code, so a lookup by exact text can tell them apart.
constexpr const char* kTree =
    "\xEF\xBB\xBF中国\r\n\t北京市\r\n\t\t东城区\r\n\t\t朝阳区(110105)\r\n\t江苏省\r\n"
    "\t\t南京市\r\n\t\t\t鼓楼区(320106)\r\n\t\t\t玄武区\r\n\t吉林省\r\n\t\t长春市\r\n"
    "\t\t\t朝阳区(220104)\r\n亚洲\r\n\t日本\r\n";

// Each test gets a fresh controller over a settings file and a boundary store in the fixture's
// temp folder. Answers are registered on the fake web server, and the test then checks what the
// controller sends to the fake page, the fake message boxes and its own signals.
class PlacesTest : public testplaces::FakeWebTest {
  protected:
    // Order matters here: the store must already hold the 南京市 outline before the controller is
    // built on it. The tree is loaded last, so every test starts with nodes in place.
    void SetUp() override {
        FakeWebTest::SetUp();
        // All four paths point into the per-test temp folder, so no test sees settings or caches
        // written by another.
        settings = std::make_unique<engine::TSettings>(engine::SettingsPaths{
            temp / "settings.ini", temp / "out", temp / "Cache", temp / "CefCache"});
        boundary = std::make_unique<geodata::TBoundary>(temp / "boundary.txt");
        boundary->Save("南京市", kNanjing);
        // The controller keeps references to the settings, the store and the dialogs, so the
        // fixture's members must outlive it. They do, because the controller is declared after
        // them and is destroyed first.
        controller = std::make_unique<PlacesController>(fake.services, dialogs, *settings,
                                                        *boundary, cacheDir);
        // The controller reads the current drawn area through this callback, so a test changes
        // what it sees just by assigning `area`.
        controller->coordinates = [this] { return area; };
        controller->LoadCityTree(kTree);
    }

    // Linear scan of the controller's node list that returns the index of the first node whose
    // text matches exactly, or -1 when there is none. Passing -1 on to SelectNode is left to the
    // controller.
    int Node(const QString& text) const {
        const auto& nodes = controller->Nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].text == text) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // A click works on the selected node, so the node has to be selected first.
    void Click(const QString& text) {
        controller->SelectNode(Node(text));
        controller->CityClick();
    }
    // The ASSERT inside a helper ends only this helper, not the calling test. A timed-out wait
    // therefore shows up as a failure while the test body keeps running.
    void WaitIdle() {
        ASSERT_TRUE(testplaces::WaitFor([&] { return controller->PendingLookups() == 0; }));
    }
    QString LastNodeText() const {
        return QString::fromStdString(settings->GetStrSetting(engine::StrSetting::LastNodeText));
    }
    // The district service's body is GBK bytes, not UTF-8. The answer is registered for the exact
    // URL the controller builds from the same latitude and longitude.
    void AnswerDistrict(double lat, double lng, const std::string& dist) {
        Answer(geodata::DistrictQueryUrl(lat, lng),
               geodata::Utf8ToGbk("{\"report\":\"0\",\"dist\":\"" + dist + "\"}"));
    }
    // The district lookups read the map centre and zoom from settings, not from the page.
    void SetCentre(double lat, double lng, int zoom) {
        settings->SetFloatSetting(engine::FloatSetting::Latitude, lat);
        settings->SetFloatSetting(engine::FloatSetting::Longitude, lng);
        settings->SetIntSetting(engine::IntSetting::ZoomLevel, zoom);
    }

    // An encoded outline that is used only by comparing it with what the controller sends or
    // stores. It is also the value saved under 南京市 in SetUp.
    static constexpr const char* kNanjing = "_p~iF~ps|U_ulLnnqC_mqNvxq`@";
    testmainwindow::FakeServices fake;
    testplaces::FakeTextDialogs dialogs;
    std::unique_ptr<engine::TSettings> settings;
    std::unique_ptr<geodata::TBoundary> boundary;
    std::unique_ptr<PlacesController> controller;
    // Returned by the coordinates callback. Empty unless a test sets it.
    QString area;
};

TEST_F(PlacesTest, LoadingSelectsTheLastPlace) {
    // LastNodeText names the node to select. The code suffix matters, because it keeps this node
    // apart from any other node with the same name.
    settings->SetStrSetting(engine::StrSetting::LastNodeText, "鼓楼区(320106)");
    QSignalSpy selected(controller.get(), &PlacesController::selectionChanged);
    // A second load, after SetUp's, is the one the spy sees. Exactly one selectionChanged is
    // expected from it.
    controller->LoadCityTree(kTree);
    EXPECT_EQ(controller->SelectedNode(), Node(QStringLiteral("鼓楼区(320106)")));
    ASSERT_EQ(selected.count(), 1);
    // The expected image indexes per node: 0 for node 0 (中国), 2 for the district 鼓楼区 and 1 for the
    // country 日本.
    EXPECT_EQ(controller->Image(0), 0);
    EXPECT_EQ(controller->Image(Node(QStringLiteral("鼓楼区(320106)"))), 2);
    EXPECT_EQ(controller->Image(Node(QStringLiteral("日本"))), 1);
}

TEST_F(PlacesTest, ClickOnAPlaceWithAStoredOutlineMakesItTheArea) {
    QSignalSpy profile(controller.get(), &PlacesController::profileNameChanged);
    QSignalSpy region(controller.get(), &PlacesController::regionChanged);
    Click(QStringLiteral("南京市"));
    EXPECT_EQ(LastNodeText(), QStringLiteral("南京市"));
    // Because the outline is stored, the click yields exactly one page script, showing it, and
    // sends no geocoding request (checked at the end).
    ASSERT_EQ(fake.page.scripts.size(), 1);
    EXPECT_EQ(fake.page.scripts[0], app::pagescript::ShowBoundary(kNanjing));
    ASSERT_EQ(profile.count(), 1);
    EXPECT_TRUE(profile[0][0].toString().startsWith(QStringLiteral("南京市")));
    // "南京市" is three characters long. A length above 3 shows the profile name carries something
    // after the place name.
    EXPECT_GT(profile[0][0].toString().size(), 3);
    ASSERT_EQ(region.count(), 1) << "a city (level 2) narrows the place search";
    EXPECT_EQ(region[0][0].toString(), QStringLiteral("南京市"));
    EXPECT_EQ(controller->OutlineName(), QStringLiteral("南京市"));
    // Settle gives any stray lookup time to reach the server, so the zero-request check below
    // means something.
    testplaces::Settle();
    EXPECT_EQ(server.Requests().size(), 0u);
}

TEST_F(PlacesTest, ClickOnAPlaceWithoutOutlineGeocodesAndMarks) {
    Answer(geodata::GeocodeUrl("玄武区"),
           R"({"status":"OK","results":[{"formatted_address":"中国江苏省南京市玄武区",)"
           R"("geometry":{"location":{"lat":32.048,"lng":118.797}}}]})");
    Click(QStringLiteral("玄武区"));
    WaitIdle();
    ASSERT_EQ(fake.page.scripts.size(), 1);
    // The expected text holds 32.048 and 118.797 printed to eight decimals as single-precision
    // values would print, and then a trailing 5. The marker's title is the formatted address
    // without its leading 中国.
    EXPECT_EQ(fake.page.scripts[0],
              app::pagescript::AddMarker(QStringLiteral("32.04800034,118.79699707,5"),
                                         QStringLiteral("江苏省南京市玄武区")));
    // A geocoded marker is not an outline, so no encoded path is set.
    EXPECT_TRUE(controller->EncodedPath().isEmpty());

    // A failed answer changes nothing on the page; the place is remembered all the same.
    Answer(geodata::GeocodeUrl("东城区"), R"({"status":"ZERO_RESULTS","results":[]})");
    // The ZERO_RESULTS answer adds no script: the count stays at 1 from the earlier marker.
    Click(QStringLiteral("东城区"));
    WaitIdle();
    EXPECT_EQ(fake.page.scripts.size(), 1);
    EXPECT_EQ(LastNodeText(), QStringLiteral("东城区"));
}

TEST_F(PlacesTest, OnTheBaidu3DLayerAClickOnlySwitchesTheCity) {
    // On the 3D layer a click only switches the city. It sends no lookup, no page script and no
    // outline.
    fake.page.mapType = engine::TMapType::mtBaidu3D;
    std::vector<int> cities;
    // When this hook is set, the controller calls it with the city's index instead of writing to
    // the page itself.
    controller->onSwitch3DCity = [&](int city) { cities.push_back(city); };
    Click(QStringLiteral("北京市"));
    Click(QStringLiteral("南京市"));  // no 3D city: nothing at all
    testplaces::Settle();
    // Only 北京市 produced a call, with index 0. 南京市 has no 3D city, so its click does nothing.
    EXPECT_EQ(cities, std::vector<int>{0});
    EXPECT_TRUE(fake.page.scripts.isEmpty());
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_TRUE(controller->EncodedPath().isEmpty());

    // Without a layer switch of the window's own, the page is told directly.
    controller->onSwitch3DCity = nullptr;
    // Set before the click, so the test can see that the direct switch turns this setting off.
    settings->SetBoolSetting(engine::BoolSetting::BigFontMode, true);
    Click(QStringLiteral("北京市"));
    ASSERT_EQ(fake.page.scripts.size(), 1);
    // With the hook cleared, the controller builds the map-type script itself from the first 3D
    // city's name and centre. It passes true, which matches the BigFontMode value set just before
    // the click.
    EXPECT_EQ(fake.page.scripts[0], app::pagescript::ChangeMapType(
                                        engine::TMapType::mtBaidu3D, true,
                                        QString::fromUtf8(engine::Baidu3DCities[0].data(),
                                                          engine::Baidu3DCities[0].size()),
                                        QString::fromUtf8(engine::Baidu3DCityCenters[0].data(),
                                                          engine::Baidu3DCityCenters[0].size())));
    EXPECT_FALSE(settings->GetBoolSetting(engine::BoolSetting::BigFontMode));
}

TEST_F(PlacesTest, FindCityNodeWrapsAfterTheSelection) {
    // An empty search text finds nothing.
    EXPECT_EQ(controller->FindCityNode(QString()), -1);
    const int beijing = Node(QStringLiteral("朝阳区(110105)"));
    const int changchun = Node(QStringLiteral("朝阳区(220104)"));
    // Each call starts after the current selection and selects what it finds. Repeated calls
    // therefore step through the two 朝阳 nodes in tree order: Beijing's, then Changchun's, then
    // back to Beijing's.
    EXPECT_EQ(controller->FindCityNode(QStringLiteral("朝阳")), beijing);
    EXPECT_EQ(controller->FindCityNode(QStringLiteral("朝阳")), changchun);
    EXPECT_EQ(controller->FindCityNode(QStringLiteral("朝阳")), beijing) << "wraps around";
    EXPECT_EQ(controller->FindCityNode(QStringLiteral("火星")), -1);
    // The failed search for 火星 came after the wrap back to Beijing's node, so the selection is
    // still that one.
    EXPECT_EQ(controller->SelectedNode(), beijing) << "a failed search keeps the selection";
}

TEST_F(PlacesTest, SearchBoxChoiceSelectsANodeOrPlacesAMarker) {
    QSignalSpy region(controller.get(), &PlacesController::regionChanged);
    app::TResponseData place;
    place.Title = "南京市";
    place.City = "南京市";
    // A search result whose title names a tree node selects that node. The stored outline is
    // shown, just as a click would show it.
    controller->LookupSelect(place);
    EXPECT_EQ(controller->SelectedNode(), Node(QStringLiteral("南京市")));
    EXPECT_EQ(fake.page.scripts.value(0), app::pagescript::ShowBoundary(kNanjing));

    app::TResponseData station;
    station.Title = "北京南站";
    station.City = "北京市";
    station.Location.Lat = 39.865;
    station.Location.Lng = 116.3785;
    // Here the title names no node, so the node for the result's city is selected and a marker
    // goes at the result's own location. The expected text keeps eight decimals and ends in 16.
    controller->LookupSelect(station);
    EXPECT_EQ(controller->SelectedNode(), Node(QStringLiteral("北京市")));
    EXPECT_EQ(fake.page.scripts.value(1),
              app::pagescript::AddMarker(QStringLiteral("39.86500000,116.37850000,16"),
                                         QStringLiteral("北京南站")));
    // At least one regionChanged is expected, since both choices may emit one. Only the last value
    // is checked.
    ASSERT_GE(region.count(), 1);
    EXPECT_EQ(region.back()[0].toString(), QStringLiteral("北京市"));
}

// Free function test, with no fixture. It checks how much of a comma-separated district answer is
// kept at each zoom.
TEST(DistrictAnswer, ZoomTable) {
    struct Case {
        int zoom;
        const char* path;
        const char* name;
        const char* sub;
    };
    const QString answer = QStringLiteral("中国,北京市,北京市,东城区,东华门街道");
    // Worked through the answer's five parts: zoom 4 keeps 中国, zoom 5 to 7 keep two parts, zoom 8
    // to 10 keep three, and zoom 11 keeps all five, with the fourth part as subPlace. Whatever the
    // zoom, the region is the third part, 北京市.
    const std::vector<Case> cases = {
        {4, "中国", "中国", ""},
        {5, "中国>北京市", "北京市", ""},
        {7, "中国>北京市", "北京市", ""},
        {8, "中国>北京市>北京市", "北京市", ""},
        {10, "中国>北京市>北京市", "北京市", ""},
        {11, "中国>北京市>北京市>东城区>东华门街道", "北京市", "东城区"},
    };
    for (const auto& c : cases) {
        app::DistrictStep step;
        ASSERT_TRUE(app::ReadDistrictAnswer(answer, c.zoom, step));
        EXPECT_EQ(step.pathText, QString::fromUtf8(c.path)) << c.zoom;
        EXPECT_EQ(step.name, QString::fromUtf8(c.name)) << c.zoom;
        EXPECT_EQ(step.subPlace, QString::fromUtf8(c.sub)) << c.zoom;
        EXPECT_EQ(step.region, QStringLiteral("北京市")) << c.zoom;
    }
    app::DistrictStep step;
    // An empty answer cannot be read, so the function returns false.
    EXPECT_FALSE(app::ReadDistrictAnswer(QString(), 12, step));
    // A one-part answer read at zoom 9 still fills three path slots. The empty second and third
    // parts leave the two bare separators.
    ASSERT_TRUE(app::ReadDistrictAnswer(QStringLiteral("中国"), 9, step));
    EXPECT_EQ(step.pathText, QStringLiteral("中国>>")) << "missing parts count as empty";
}

TEST_F(PlacesTest, CurrentDistrictSelectsThePlaceAndFillsTheBar) {
    QSignalSpy bar(controller.get(), &PlacesController::locationBarChanged);
    QSignalSpy region(controller.get(), &PlacesController::regionChanged);
    SetCentre(32.06, 118.79, 12);
    // The answer's last part, 市区, is no node in the tree. The selection therefore falls back to
    // 南京市, the deepest part that is one.
    AnswerDistrict(32.06, 118.79, "中国,江苏省,南京市,市区");
    controller->QueryDistThread();
    WaitIdle();
    ASSERT_EQ(bar.count(), 1);
    // The bar text is a fixed prefix followed by every answer part joined with '>'. The second
    // argument, true, shows the bar.
    EXPECT_EQ(bar[0][0].toString(), QStringLiteral("当前位置：中国>江苏省>南京市>市区"));
    EXPECT_TRUE(bar[0][1].toBool());
    EXPECT_EQ(region.back()[0].toString(), QStringLiteral("南京市"));
    EXPECT_EQ(controller->SelectedNode(), Node(QStringLiteral("南京市"))) << "市区 is no place";
    EXPECT_EQ(LastNodeText(), QStringLiteral("南京市"));
    // The time of a successful lookup is written to settings, so it is no longer zero.
    EXPECT_NE(settings->GetFloatSetting(engine::FloatSetting::QueryDistTime), 0.0);

    // A centre outside China: no request, the bar hides, the region clears, nothing else.
    const double queried = settings->GetFloatSetting(engine::FloatSetting::QueryDistTime);
    const auto requests = server.Requests().size();
    // For a centre outside China no request is made. The bar hides and the region clears, while
    // the last node and the lookup time are left as they were.
    SetCentre(48.85, 2.35, 12);
    controller->QueryDistThread();
    testplaces::Settle();
    EXPECT_EQ(server.Requests().size(), requests);
    EXPECT_FALSE(bar.back()[1].toBool());
    EXPECT_EQ(region.back()[0].toString(), QString());
    EXPECT_EQ(LastNodeText(), QStringLiteral("南京市"));
    EXPECT_EQ(settings->GetFloatSetting(engine::FloatSetting::QueryDistTime), queried);

    // An empty answer hides the bar, clears the region and leaves the time of the last lookup.
    SetCentre(43.88, 125.35, 12);
    AnswerDistrict(43.88, 125.35, "中国,吉林省,长春市,朝阳区");
    controller->QueryDistThread();
    WaitIdle();
    // A readable answer for Changchun is needed first, so that the empty answer below has a stored
    // time to leave alone.
    ASSERT_EQ(region.back()[0].toString(), QStringLiteral("长春市"));
    const double changchun = settings->GetFloatSetting(engine::FloatSetting::QueryDistTime);
    SetCentre(39.91, 116.40, 12);
    // An answer whose report is "1" counts as empty.
    Answer(geodata::DistrictQueryUrl(39.91, 116.40), "{\"report\":\"1\"}");
    controller->QueryDistThread();
    WaitIdle();
    EXPECT_FALSE(bar.back()[1].toBool());
    EXPECT_EQ(region.back()[0].toString(), QString());
    // The stored time is still the one from the Changchun lookup, so the failed lookup wrote none.
    EXPECT_EQ(settings->GetFloatSetting(engine::FloatSetting::QueryDistTime), changchun);
}

// The district step that a POI search runs while the bar is off: everything but the bar.
TEST_F(PlacesTest, TheDistrictStepWithoutTheBar) {
    // With the bar off, QueryDistThread only hides the bar. That is one locationBarChanged with
    // false, and no request of its own.
    settings->SetBoolSetting(engine::BoolSetting::ShowCurrentLocationBar, false);
    QSignalSpy bar(controller.get(), &PlacesController::locationBarChanged);
    QSignalSpy region(controller.get(), &PlacesController::regionChanged);
    QSignalSpy focus(controller.get(), &PlacesController::focusMap);
    SetCentre(32.06, 118.79, 12);
    AnswerDistrict(32.06, 118.79, "中国,江苏省,南京市,玄武区");
    controller->QueryDistThread();
    WaitIdle();
    EXPECT_EQ(server.Requests().size(), 0u) << "the bar is off: no lookup of its own";
    ASSERT_EQ(bar.count(), 1);
    EXPECT_FALSE(bar[0][1].toBool());

    std::vector<PlacesController::CurrentDistrict> found;
    // The search's own district step makes the request. Its result goes to the callback, and the
    // controller still does the selecting, remembering and focusing. Only the bar is left
    // untouched.
    controller->QueryCurrentDistrict(
        [&](const PlacesController::CurrentDistrict& d) { found.push_back(d); });
    WaitIdle();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pathText, QStringLiteral("中国>江苏省>南京市>玄武区"));
    EXPECT_EQ(found[0].region, QStringLiteral("南京市"));
    EXPECT_EQ(region.back()[0].toString(), QStringLiteral("南京市"));
    // 玄武区 exists under 南京市 in the tree, so the deepest part of the answer is selected.
    EXPECT_EQ(controller->SelectedNode(), Node(QStringLiteral("玄武区")));
    EXPECT_EQ(LastNodeText(), QStringLiteral("玄武区"));
    EXPECT_EQ(focus.count(), 1);
    EXPECT_NE(settings->GetFloatSetting(engine::FloatSetting::QueryDistTime), 0.0);
    EXPECT_EQ(bar.count(), 1) << "the bar stays as it was";

    // A centre outside China answers at once, with nothing, and only clears the region.
    SetCentre(48.85, 2.35, 12);
    controller->QueryCurrentDistrict(
        [&](const PlacesController::CurrentDistrict& d) { found.push_back(d); });
    // For a centre outside China the callback has already run before QueryCurrentDistrict returns,
    // with an empty region, so no wait is needed.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[1].region.isEmpty());
    EXPECT_EQ(region.back()[0].toString(), QString());
    EXPECT_EQ(LastNodeText(), QStringLiteral("玄武区"));

    // The bar's own lookup, overtaken by a search's for the same centre, still shows the bar.
    settings->SetBoolSetting(engine::BoolSetting::ShowCurrentLocationBar, true);
    SetCentre(32.06, 118.79, 12);
    // Both lookups are started for the same centre back to back. The bar must still come out shown
    // with the full path, even though the search's lookup overtakes the bar's own.
    controller->QueryDistThread();
    controller->QueryCurrentDistrict([](const PlacesController::CurrentDistrict&) {});
    WaitIdle();
    // Settle lets any late bar update arrive before the last value is read.
    testplaces::Settle();
    EXPECT_EQ(bar.back()[0].toString(), QStringLiteral("当前位置：中国>江苏省>南京市>玄武区"));
    EXPECT_TRUE(bar.back()[1].toBool());
}

TEST_F(PlacesTest, DistrictLookupsAreThreeSecondsApart) {
    SetCentre(32.06, 118.79, 9);
    AnswerDistrict(32.06, 118.79, "中国,江苏省,南京市");
    const std::string path = ServerPath(geodata::DistrictQueryUrl(32.06, 118.79));
    // A request only starts the timer, with a 500 ms interval. Each tick is called by hand, so the
    // test decides when the timer fires.
    controller->RequestDistrictQuery();
    EXPECT_TRUE(controller->QueryDistTimer().isActive());
    EXPECT_EQ(controller->QueryDistTimer().interval(), 500);
    // The first tick finds no earlier lookup, so it queries at once and stops the timer.
    controller->QueryDistTick();
    WaitIdle();
    EXPECT_EQ(server.RequestCount(path), 1);
    EXPECT_FALSE(controller->QueryDistTimer().isActive());

    SetCentre(32.07, 118.79, 9);
    AnswerDistrict(32.07, 118.79, "中国,江苏省,南京市");
    controller->RequestDistrictQuery();
    // On the fake clock, 2900 ms after the first query is still under the three-second gap. The
    // tick sends nothing, and the timer stays active for another try.
    fake.clock.Advance(std::chrono::milliseconds(2900));
    controller->QueryDistTick();
    testplaces::Settle();
    EXPECT_TRUE(controller->QueryDistTimer().isActive()) << "too soon: the timer keeps waiting";
    // At 3000 ms the gap is reached. The tick queries and stops the timer, which brings the server
    // total to two district requests.
    fake.clock.Advance(std::chrono::milliseconds(100));
    controller->QueryDistTick();
    WaitIdle();
    EXPECT_FALSE(controller->QueryDistTimer().isActive());
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(PlacesTest, QueriedOutlineIsStoredUnderTheQueriedName) {
    Answer(geodata::DistrictSearchUrl("玄武区"),
           R"({"status":"E0","total":1,"list":[{"name":"玄武区","coords":)"
           R"("118.79,32.05;118.85,32.10;118.90,32.04"}]})");
    // The click geocodes first. A ZERO_RESULTS answer keeps that step from adding a marker script,
    // so the outline's script is the last one.
    Answer(geodata::GeocodeUrl("玄武区"), R"({"status":"ZERO_RESULTS"})");
    QSignalSpy clipboard(controller.get(), &PlacesController::copyToClipboard);
    Click(QStringLiteral("玄武区"));
    WaitIdle();
    controller->GetPartitionDistrict();
    WaitIdle();
    // The expected path comes from the same codec with 0.00001 precision and the closed flag set,
    // applied to the service's coordinate text.
    const QString encoded = QString::fromStdString(
        geodata::TGPolyLine(0.00001).EncodePoints("118.79,32.05;118.85,32.10;118.90,32.04", true));
    EXPECT_EQ(controller->EncodedPath(), encoded);
    ASSERT_EQ(clipboard.count(), 1);
    EXPECT_EQ(clipboard[0][0].toString(), encoded);
    // The page gets the plain-text form of the encoding, not the encoded path itself.
    EXPECT_EQ(fake.page.scripts.back(), app::pagescript::ShowBoundary(QString::fromStdString(
                                            geodata::PlainEncodedText(encoded.toStdString()))));

    // The view moves on and the district lookup names another place; the outline keeps its name.
    SetCentre(43.88, 125.35, 12);
    AnswerDistrict(43.88, 125.35, "中国,吉林省,长春市,朝阳区");
    controller->QueryDistThread();
    WaitIdle();
    EXPECT_EQ(LastNodeText(), QStringLiteral("朝阳区"));
    controller->SavePartitionDistrict();
    EXPECT_EQ(boundary->GetLatLngs("玄武区"), encoded.toStdString());
    // Nothing is stored under the newer node name.
    EXPECT_EQ(boundary->GetLatLngs("朝阳区"), "");
    // A second store read from the same file shows that the save reached the disk, not just the
    // in-memory store.
    geodata::TBoundary reread(temp / "boundary.txt");
    EXPECT_EQ(reread.GetLatLngs("玄武区"), encoded.toStdString());
}

// The page's report of an outline as the Google page gives it: from the last vertex back.
QString ReportedBack(const std::vector<engine::TGLatLng>& points) {
    QStringList pairs;
    // Walks the points from last to first, printing longitude before latitude, each with five
    // decimals. All pairs are joined into one comma list. For example, (32.05, 118.79) then
    // (32.10, 118.85) gives "118.85000,32.10000,118.79000,32.05000".
    for (auto p = points.rbegin(); p != points.rend(); ++p) {
        pairs << QString::fromStdString(engine::FormatFixed(p->lng, 5) + "," +
                                        engine::FormatFixed(p->lat, 5));
    }
    return pairs.join(u',');
}

TEST_F(PlacesTest, AnAreaDrawnAfterAClickIsNeverStoredAsThePlacesOutline) {
    const auto nanjing = geodata::TBoundary::OutlineArray(kNanjing);
    ASSERT_GE(nanjing.size(), 3u);
    Click(QStringLiteral("南京市"));
    // The page reports back the outline it was shown, in its own order. That pairs the area with
    // the clicked place and makes the save possible.
    controller->AreaCompleted(ReportedBack(nanjing));
    EXPECT_TRUE(controller->CanSavePartitionDistrict()) << "the page showing the outline";

    // A rectangle drawn on the map, then "更新边界线": the place keeps its outline.
    controller->AreaCompleted(QStringLiteral("118.5,32.5;118.9,31.9"));
    // A different area breaks the pairing, so saving is no longer offered. A save anyway leaves
    // both the stored outline and the file unchanged.
    EXPECT_FALSE(controller->CanSavePartitionDistrict());
    controller->SavePartitionDistrict();
    EXPECT_EQ(boundary->GetLatLngs("南京市"), kNanjing);
    EXPECT_EQ(geodata::TBoundary(temp / "boundary.txt").GetLatLngs("南京市"), kNanjing);

    // The same after the current view, or once the shown outline was edited.
    auto edited = nanjing;
    // Moving one vertex by 0.01 in latitude is enough to make the report differ from the shown
    // outline.
    edited[1].lat += 0.01;
    // The first area is a four-number list, like a current-view rectangle. The second is the
    // outline with one vertex moved.
    for (const QString& other : {QStringLiteral("118.0,33.0,119.5,31.5"), ReportedBack(edited)}) {
        Click(QStringLiteral("南京市"));
        controller->AreaCompleted(ReportedBack(nanjing));
        controller->AreaCompleted(other);
        controller->SavePartitionDistrict();
        EXPECT_EQ(boundary->GetLatLngs("南京市"), kNanjing) << other.toStdString();
    }
}

TEST_F(PlacesTest, ATaskLoadPairsItsAreaWithTheLastPlace) {
    // A loaded task area takes its outline name from LastNodeText.
    settings->SetStrSetting(engine::StrSetting::LastNodeText, "玄武区");
    const QString task = QStringLiteral("118.79,32.05,118.85,32.10,118.90,32.04");
    controller->TaskAreaLoaded(task);
    EXPECT_EQ(controller->OutlineName(), QStringLiteral("玄武区"));
    // The page shows the task's area and reports it back: the pair holds.
    controller->AreaCompleted(
        QStringLiteral("118.90000,32.04000,118.85000,32.10000,118.79000,32.05000"));
    controller->SavePartitionDistrict();
    // What is stored is the task's coordinate text encoded by the store's own EncodePath.
    EXPECT_EQ(boundary->GetLatLngs("玄武区"), geodata::TBoundary::EncodePath(task.toStdString()));
}

// The store's own (English) reason goes to the log; the window names the place in Chinese.
TEST_F(PlacesTest, AnOutlineThatCannotBeStoredIsReportedInChinese) {
    Answer(geodata::DistrictSearchUrl("玄武区"),
           R"({"status":"E0","total":1,"list":[{"name":"玄武区","coords":)"
           R"("118.79,32.05;118.85,32.10;118.90,32.04"}]})");
    Answer(geodata::GeocodeUrl("玄武区"), R"({"status":"ZERO_RESULTS"})");
    Click(QStringLiteral("玄武区"));
    WaitIdle();
    controller->GetPartitionDistrict();
    WaitIdle();
    // The store's file cannot be replaced any more.
    std::filesystem::remove(temp / "boundary.txt");
    std::filesystem::create_directory(temp / "boundary.txt");
    fake.messages.shown.clear();
    controller->SavePartitionDistrict();
    // Exactly one error box, naming the place in Chinese.
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(fake.messages.shown[0].text, QStringLiteral("“玄武区”的边界线未能保存。"));
    const std::string log = testsupport::ReadFileBytes(engine::DefaultLogFileName());
    // In the log, the same Chinese text is followed by ": " and the store's reason, which includes
    // the file name.
    EXPECT_NE(log.find("“玄武区”的边界线未能保存。: "), std::string::npos) << log;
    EXPECT_NE(log.find("boundary.txt"), std::string::npos) << log;
}

TEST_F(PlacesTest, TheTreeMenuQueriesThePlaceItWasOpenedOn) {
    // E1 means nothing found. The first menu query must therefore leave the selection and the last
    // place as they were.
    Answer(geodata::DistrictSearchUrl("东城区"), R"({"status":"E1"})");
    app::CityTreePanel panel(*controller);
    panel.LoadCityTree(kTree);
    panel.resize(240, 400);
    panel.show();
    // A different place is clicked first, so the test can tell the menu's place from the last
    // clicked one.
    Click(QStringLiteral("玄武区"));
    WaitIdle();
    QTreeWidget* tree = panel.Tree();
    tree->expandAll();
    // The row's rectangle is only valid once the tree is expanded and shown. An empty rectangle
    // would mean the item is not laid out.
    const QRect row = tree->visualItemRect(panel.Item(Node(QStringLiteral("东城区"))));
    ASSERT_FALSE(row.isEmpty());
    // Keeps only the requests whose path equals the district search's. A dummy name works for this
    // because the place name is not part of that path.
    const auto searches = [this] {
        std::vector<std::string> names;
        for (const auto& request : server.Requests()) {
            if (request.path == ServerPath(geodata::DistrictSearchUrl("x"))) {
                names.push_back(request.target);
            }
        }
        return names;
    };

    // Opening the menu on the row records which place it was opened on. The menu is then closed
    // and the action triggered, just as a user would pick it.
    emit tree->customContextMenuRequested(row.center());
    panel.findChild<QMenu*>(QStringLiteral("pmCity"))->close();
    panel.actGetPartitionDistrict->trigger();
    WaitIdle();
    ASSERT_EQ(searches().size(), 1u);
    // The target the server saw is the URL from its ninth character on, behind a slash. It must be
    // the one built for 东城区.
    EXPECT_EQ(searches()[0], "/" + geodata::DistrictSearchUrl("东城区").substr(8))
        << "not the place clicked before (" << LastNodeText().toStdString() << ")";
    EXPECT_EQ(LastNodeText(), QStringLiteral("玄武区")) << "nothing found: nothing changes";

    // A found outline becomes the area under the menu's place, and a new task is named after
    // it: the place is the last one chosen by the time the page reports the area back.
    Answer(geodata::DistrictSearchUrl("东城区"),
           R"({"status":"E0","total":1,"list":[{"name":"东城区","coords":)"
           R"("116.38,39.92;116.44,39.92;116.44,39.88"}]})");
    // The same menu steps again, this time with an answer holding an outline.
    emit tree->customContextMenuRequested(row.center());
    panel.findChild<QMenu*>(QStringLiteral("pmCity"))->close();
    panel.actGetPartitionDistrict->trigger();
    WaitIdle();
    ASSERT_TRUE(fake.page.scripts.back().startsWith(QStringLiteral("showBoundary(")));
    EXPECT_EQ(controller->OutlineName(), QStringLiteral("东城区"));
    EXPECT_EQ(LastNodeText(), QStringLiteral("东城区"));
}

TEST_F(PlacesTest, NoDistrictFoundDoesNothing) {
    Answer(geodata::DistrictSearchUrl("日本"), R"({"status":"E1"})");
    Click(QStringLiteral("南京市"));
    // GetPartitionDistrict without a name queries the place named in LastNodeText. 日本 is answered
    // with nothing found.
    settings->SetStrSetting(engine::StrSetting::LastNodeText, "日本");
    controller->GetPartitionDistrict();
    WaitIdle();
    // The outline from the 南京市 click stays, and the single script from that click is still the
    // only one.
    EXPECT_EQ(controller->EncodedPath(), QString(kNanjing));
    EXPECT_EQ(fake.page.scripts.size(), 1);
}

// A lookup whose answer cannot be had or read says so without a message box; a readable answer
// that names nothing stays silent, as before.
TEST_F(PlacesTest, FailedLookupsAreSaidAndEmptyAnswersAreNot) {
    // Each case registers a body and HTTP status for one URL and runs one action. It then expects
    // either exactly one lookupFailed with the given text, or none at all.
    struct Case {
        const char* label;
        std::string url;
        std::string body;
        int status;
        std::function<void()> run;
        const char* message;  // nullptr: no word
    };
    const auto geocode = [this] { Click(QStringLiteral("玄武区")); };
    const auto district = [this] {
        SetCentre(32.06, 118.79, 12);
        controller->QueryDistThread();
    };
    const auto outline = [this] { controller->GetPartitionDistrict(QStringLiteral("东城区")); };
    const std::string geocodeUrl = geodata::GeocodeUrl("玄武区");
    const std::string districtUrl = geodata::DistrictQueryUrl(32.06, 118.79);
    const std::string outlineUrl = geodata::DistrictSearchUrl("东城区");
    // Pairs of cases per service: an unreadable or failing answer gets a message, while a readable
    // answer that finds nothing gets none.
    const Case cases[] = {
        {"geocoding, HTTP 500", geocodeUrl, "Internal Server Error", 500, geocode,
         "“玄武区”的位置查询失败：无法读取地理编码服务的答复。"},
        {"geocoding, nothing found", geocodeUrl, R"({"status":"ZERO_RESULTS","results":[]})", 200,
         geocode, nullptr},
        {"current district, not JSON", districtUrl, "<html>维护中</html>", 200, district,
         "当前位置查询失败：无法读取行政区服务的答复。"},
        {"current district, none there", districtUrl, R"({"report":"0","dist":""})", 200, district,
         nullptr},
        {"outline, HTTP 500", outlineUrl, "", 500, outline,
         "“东城区”的边界线查询失败：无法读取边界服务的答复。"},
        {"outline, nothing found", outlineUrl, R"({"status":"E0","total":"0","list":[]})", 200,
         outline, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Answer(c.url, c.body, c.status);
        const qsizetype scripts = fake.page.scripts.size();
        QSignalSpy failed(controller.get(), &PlacesController::lookupFailed);
        c.run();
        WaitIdle();
        if (c.message != nullptr) {
            ASSERT_EQ(failed.count(), 1);
            EXPECT_EQ(failed[0][0].toString(), QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(failed.count(), 0);
        }
        // Checked in every case: no new page script and no message box.
        EXPECT_EQ(fake.page.scripts.size(), scripts);
        EXPECT_TRUE(fake.messages.shown.empty());
    }
}

TEST_F(PlacesTest, BoundaryExportInEveryFormatAndDatum) {
    // The callback returns this list. The three points in `gcj` below are the expected output,
    // given in latitude-then-longitude order.
    area = QStringLiteral(
        "118.790000,32.050000,118.850000,0,118.850000,32.100000,118.900000,32.040000");
    const std::vector<engine::TGLatLng> gcj = {{32.05, 118.79}, {32.10, 118.85}, {32.04, 118.90}};
    controller->SelectNode(Node(QStringLiteral("鼓楼区(320106)")));
    // The dialog's file name starts out empty, so this call ends at the dialog. It only shows
    // which filter is offered when no choice has been saved.
    controller->ExportBoundary();  // cancelled
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].filterIndex, 3) << "KML offered first";
    // Every datum from 0 to 2 is tried with every filter from 1 to 4. The dialog's answers are
    // preset before each export.
    for (int type = 0; type < 3; ++type) {
        for (int filter = 1; filter <= 4; ++filter) {
            const auto file = temp / ("area" + std::to_string(type) + std::to_string(filter));
            dialogs.file = QString::fromStdString(file.string());
            dialogs.filterIndex = filter;
            dialogs.encodingIndex = type;
            fake.opener.opened.clear();
            controller->ExportBoundary();
            const auto& request = dialogs.shown.back();
            // The suggested file name is the parent node's text joined to the selected node's
            // text.
            EXPECT_EQ(request.fileName, QStringLiteral("南京市鼓楼区(320106)"));
            EXPECT_EQ(request.defaultExt, QStringLiteral("kml"));
            EXPECT_EQ(request.encodings.size(), 3);
            const std::string bytes = testsupport::ReadFileBytes(file);
            const auto ctype = static_cast<engine::TCoordType>(type);
            // Filters 1 and 2 write plain text: a BOM, then one line per point of longitude and
            // latitude with six decimals and a CRLF, separated by a tab or a comma. The converted
            // points come from each datum, and the file is opened afterwards.
            if (filter <= 2) {
                std::string expected = "\xEF\xBB\xBF";
                for (const auto& p : gcj) {
                    const auto q = geodata::ConvertFromGcj02(p, ctype);
                    expected += engine::FormatFixed(q.lng, 6) + (filter == 1 ? "\t" : ",") +
                                engine::FormatFixed(q.lat, 6) + "\r\n";
                }
                EXPECT_EQ(bytes, expected) << type << filter;
                ASSERT_EQ(fake.opener.opened.size(), 1u);
                EXPECT_EQ(fake.opener.opened[0].toLocalFile().toStdString(), file.string());
            } else if (filter == 3) {
                // The KML text takes its name from the written file's own name.
                EXPECT_EQ(bytes, geodata::TBoundary::KmlText(area.toStdString(),
                                                             file.filename().string(), ctype));
            } else {
                EXPECT_EQ(bytes, geodata::TBoundary::GeoJsonText(area.toStdString(), ctype));
            }
            // The chosen filter is saved after each export.
            EXPECT_EQ(settings->GetIntSetting(engine::IntSetting::ExportBoundaryDlgFilterIndex),
                      filter);
        }
    }
    // The datum and the filter chosen last are offered again.
    dialogs.encodingIndex = -1;
    dialogs.filterIndex = 0;
    dialogs.file.clear();
    controller->ExportBoundary();
    EXPECT_EQ(dialogs.shown.back().encodingIndex, 2);
    EXPECT_EQ(dialogs.shown.back().filterIndex, 4);

    area.clear();
    // With no area there is nothing to export.
    EXPECT_FALSE(controller->CanExportBoundary());
}

TEST_F(PlacesTest, TypedCoordinatesAndHelp) {
    EXPECT_FALSE(PlacesController::CanShowBoundOnMap(QStringLiteral("1,2,3,4")));
    const QString example = controller->ShowBoundHelp();
    // The help returns an example of four numbers, two points, which is used below as valid input.
    EXPECT_EQ(example, QStringLiteral("110.56641,25.41847,109.93469,25.02091"));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("帮助"));
    EXPECT_TRUE(fake.messages.shown[0].text.startsWith(
        QStringLiteral("请输入经纬度,经纬度之间用逗号隔开,至少两个点。\r\n\r\n")));

    settings->SetStrSetting(engine::StrSetting::LastNodeText, "桂林");
    // A typed outline is named after LastNodeText, encoded with EncodePointsEx and shown in its
    // plain-text form.
    controller->ShowBoundOnMap(example);
    const std::string encoded = geodata::TGPolyLine(0.00001).EncodePointsEx(example.toStdString());
    EXPECT_EQ(
        fake.page.scripts.back(),
        app::pagescript::ShowBoundary(QString::fromStdString(geodata::PlainEncodedText(encoded))));
    EXPECT_EQ(controller->OutlineName(), QStringLiteral("桂林"));

    // Points off the globe or a single point: a message, and the outline stays as it was.
    for (const char* typed : {"200.5,25.4,109.9,25.0", "110.5,95.25,109.9,25.0",
                              "110.5,25.4,109.9,-90.5", "110.56641,25.41847", ",110.5,25.4,109"}) {
        const QString before = controller->EncodedPath();
        const auto scripts = fake.page.scripts.size();
        fake.messages.shown.clear();
        controller->ShowBoundOnMap(QString::fromUtf8(typed));
        ASSERT_EQ(fake.messages.shown.size(), 1u) << typed;
        EXPECT_TRUE(fake.messages.shown[0].text.startsWith(QStringLiteral("坐标格式不正确：")))
            << typed;
        EXPECT_EQ(fake.page.scripts.size(), scripts) << typed;
        EXPECT_EQ(controller->EncodedPath(), before) << typed;
    }
    // The limits themselves, ±180 and ±90, are accepted.
    controller->ShowBoundOnMap(QStringLiteral("-180,-90,180,90"));
    EXPECT_EQ(fake.page.scripts.back(),
              app::pagescript::ShowBoundary(QString::fromStdString(geodata::PlainEncodedText(
                  geodata::TGPolyLine(0.00001).EncodePointsEx("-180,-90,180,90")))));

    controller->UseCurrentView();
    EXPECT_EQ(fake.page.scripts.back(), QStringLiteral("showCurrentView();"));

    // Digits, comma, minus, dot and backspace may be typed in the coordinate box.
    for (const QChar ch : QStringLiteral("0129,-.\b")) {
        EXPECT_TRUE(app::CoordinateBoxAccepts(ch)) << static_cast<int>(ch.unicode());
    }
    // Letters, space, semicolon and the full-width comma, full stop and digit are refused.
    for (const QChar ch : QStringLiteral("aZ ;，。１")) {
        EXPECT_FALSE(app::CoordinateBoxAccepts(ch)) << static_cast<int>(ch.unicode());
    }
}

}  // namespace
