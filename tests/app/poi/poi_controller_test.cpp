// The POI search, its paging, cancel, the map and the exports, against a fake place search on
// loopback.
#include "app/poi/poi_controller.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <atomic>
#include <set>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app/page/page_scripts.h"
#include "app/places/fake_text_dialogs.h"
#include "app/places/fake_web.h"
#include "app/support/fake_services.h"
#include "engine/core/datum.h"
#include "engine/log/logger.h"
#include "engine/settings/settings.h"
#include "geodata/search/poi_searcher.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using app::PoiController;

// A page whose scripts may run a nested event loop, as a waiting page call would.
class ReentrantPage final : public app::IMapPage {
  public:
    // Every script run on the page, in order.
    QStringList scripts;
    // Hook run once, inside the next script, to act like a nested event loop during a page call.
    std::function<void()> duringScript;
    // The result callback is never called; the code is only recorded as a run script.
    void ExecJavaScript(const QString& code, std::function<void(const QString&)>) override {
        RunScript(code);
    }
    void RunScript(const QString& code) override {
        scripts << code;
        if (duringScript) {
            // The hook is taken out and cleared before it runs, so a script that the hook itself
            // causes is recorded without calling the hook again.
            auto hook = std::move(duringScript);
            duringScript = nullptr;
            hook();
        }
    }
    // Fixed answers: a non-Baidu road map and no map loading, so that only the recorded scripts
    // matter.
    engine::TMapType MapType() const override { return engine::TMapType::mtGoogleRoadMap; }
    void SetMapType(engine::TMapType) override {}
    bool IsBaiduMap() const override { return false; }
    void LoadMaps() override {}
};

class PoiTest : public testplaces::FakeWebTest {
  protected:
    void SetUp() override {
        FakeWebTest::SetUp();
        settings = std::make_unique<engine::TSettings>(engine::SettingsPaths{
            temp / "settings.ini", temp / "out", temp / "Cache", temp / "CefCache"});
        // Markers are off at the end of a search, so scripts stay empty unless a test turns them
        // on, as RowsOnTheMapInThePagesDatum does.
        settings->SetBoolSetting(engine::BoolSetting::AutoCreatePOIMarker, false);
        // The handler path comes from the searcher's own URL, so it matches whatever query
        // parameters a search adds.
        const std::string path = ServerPath(geodata::TPOISearcher::RequestUrl({}));
        // Each request records its page number and gets the page that Page builds for its query;
        // delay is read when the request arrives, so a test can change it between searches.
        server.SetHandler(path, [this](const httplib::Request& req, httplib::Response& res) {
            const int page = std::stoi(req.get_param_value("page_num"));
            pages.push_back(page);
            auto answer = testplaces::JsonBody(Page(req.get_param_value("query"), page));
            answer.delay = delay;
            server.Serve(answer, req, res);
        });
        Make(fake.services);
    }

    // Rebuilds the controller for a test that needs services other than the fixture's fakes; the
    // reset destroys the previous controller.
    void Make(app::Services& services) {
        controller = std::make_unique<PoiController>(services, dialogs, *settings, cacheDir);
        // The region box always reads 北京城区; the tests expect it to be sent as 北京市.
        controller->region = [] { return QStringLiteral("北京城区"); };
    }

    // Builds one JSON answer holding rows page*20 up to 20 more, capped at total. With total 41,
    // page 2 holds only row 40 and page 3 an empty list, while total stays the service's count.
    std::string Page(const std::string& query, int page) const {
        nlohmann::json results = nlohmann::json::array();
        const int first = page * 20;
        for (int i = first; i < std::min(first + 20, total); ++i) {
            // The uid joins the query and the index, so a test can tell which search a row came
            // from; latitude grows by 0.001 per row.
            results.push_back({{"uid", query + "-" + std::to_string(i)},
                               {"name", "酒店" + std::to_string(i)},
                               {"address", "北京市东城区" + std::to_string(i) + "号"},
                               {"telephone", "010-" + std::to_string(i)},
                               {"location", {{"lat", 39.9 + i * 0.001}, {"lng", 116.4}}},
                               {"detail_info", {{"type", "hotel"}, {"tag", "酒店;快捷"}}}});
        }
        return nlohmann::json{
            {"status", 0}, {"message", "ok"}, {"total", total}, {"results", results}}
            .dump();
    }

    // True once the controller stops searching within 10000 ms, false on timeout.
    bool WaitEnd() {
        return testplaces::WaitFor([&] { return !controller->Searching(); }, 10000);
    }

    testmainwindow::FakeServices fake;
    testplaces::FakeTextDialogs dialogs;
    std::unique_ptr<engine::TSettings> settings;
    std::unique_ptr<PoiController> controller;
    std::vector<int> pages;  // written by the server thread, read after the search ended
    int total = 0;
    std::chrono::milliseconds delay{0};
};

// Without its own key the controller uses the built-in key, warns once about the map key and stops
// after five pages, 100 rows, although the service reports 537 places; the title shows 537.
TEST_F(PoiTest, WithoutOwnKeyFivePagesAndTheServicesTotal) {
    total = 537;
    QSignalSpy title(controller.get(), &PoiController::titleChanged);
    controller->Search(QStringLiteral("酒店"), QStringLiteral("快捷"));
    EXPECT_TRUE(controller->Searching());
    ASSERT_TRUE(WaitEnd());
    // Pages 0 to 4 only, though 537 places would need 27 pages.
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(controller->Rows().size(), 100u);
    EXPECT_EQ(controller->Title(), QStringLiteral("POI下载 [537]"));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_TRUE(fake.messages.shown[0].text.contains(QStringLiteral("百度地图密钥")));
    EXPECT_EQ(settings->GetStrSetting(engine::StrSetting::POIKeyWord), "酒店");
    EXPECT_EQ(settings->GetStrSetting(engine::StrSetting::POIQueryTag), "快捷");
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].target.find("ak=" + std::string(app::kBuiltInBaiduKey)),
              std::string::npos);
    EXPECT_NE(requests[0].target.find("&region=%E5%8C%97%E4%BA%AC%E5%B8%82"), std::string::npos)
        << "城区 is asked as 市: " << requests[0].target;
    // Row 99 is the last place of page 4, so the rows keep the service's order.
    EXPECT_EQ(controller->Rows()[99].uid, "酒店-99");
}

// With its own key, the expected pages match stopping at the first page with fewer than 20 places.
// For 40 a third request comes back empty; 41 ends at page 2 with one place; 7 ends at page 0; 130
// ends at page 6 with ten places.
TEST_F(PoiTest, OwnKeyPagesUpToTheTotal) {
    struct Case {
        int total;
        std::vector<int> pages;
        std::size_t rows;
    };
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "0123456789abcdef0123456789abcdef");
    for (const Case& c : {Case{40, {0, 1, 2}, 40}, Case{41, {0, 1, 2}, 41}, Case{7, {0}, 7},
                          Case{130, {0, 1, 2, 3, 4, 5, 6}, 130}}) {
        total = c.total;
        pages.clear();
        // The total in the keyword gives each case a query of its own, so no case reuses an
        // earlier case's rows.
        controller->Search(QStringLiteral("宾馆") + QString::number(c.total), QString());
        ASSERT_TRUE(WaitEnd());
        EXPECT_EQ(pages, c.pages) << c.total;
        EXPECT_EQ(controller->Rows().size(), c.rows) << c.total;
        EXPECT_EQ(controller->Title(), QStringLiteral("POI下载 [") + QString::number(c.rows) + "]");
    }
    // No message box appears, unlike with the built-in key.
    EXPECT_TRUE(fake.messages.shown.empty());
}

// A rectangle given by two corners, or by its four corners in order, is sent as bounds instead of
// a region; a triangle or a five-point area falls back to the region.
TEST_F(PoiTest, ARectangularAreaBoundsTheSearch) {
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "0123456789abcdef0123456789abcdef");
    total = 3;
    struct Case {
        const char* area;
        bool bounded;
    };
    std::vector<std::string> bounds;
    for (const Case& c : {Case{"116.30,39.90,116.50,40.00", true},
                          Case{"116.30,39.90,116.50,39.90,116.50,40.00,116.30,40.00", true},
                          Case{"116.30,39.90,116.50,39.90,116.40,40.00", false},
                          Case{"116.3,39.9,116.5,39.9,116.5,40.0,116.4,40.1,116.3,40.0", false}}) {
        // The area box is read through this callback; c stays alive until the loop moves on, and
        // that only happens after the search has ended.
        controller->coordinates = [&c] { return QString::fromLatin1(c.area); };
        server.ClearRequests();
        // A keyword of its own, so that no answer comes from the cache.
        controller->Search(QStringLiteral("酒店") + QString::fromLatin1(c.area), QString());
        ASSERT_TRUE(WaitEnd());
        const auto requests = server.Requests();
        ASSERT_FALSE(requests.empty()) << c.area;
        const std::string& target = requests[0].target;
        const std::size_t at = target.find("&bounds=");
        EXPECT_EQ(at != std::string::npos, c.bounded) << c.area << " " << target;
        EXPECT_EQ(target.find("&region=") == std::string::npos, c.bounded) << c.area;
        if (at != std::string::npos) {
            // Keeps the text from &bounds= up to the next &, or up to the end of the target when
            // no & follows.
            bounds.push_back(target.substr(at, target.find('&', at + 1) - at));
        }
    }
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[0], bounds[1]) << "two corners bound the search as their four do";
}

// A search whose service cannot be read says so in the panel; "nothing found" is only for an
// answer that is read and holds no place. No message box interrupts either way.
TEST_F(PoiTest, AFailedSearchIsToldApartFromAnEmptyOne) {
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "0123456789abcdef0123456789abcdef");
    const QString failed =
        QStringLiteral("POI搜索失败：无法读取搜索服务的答复，请检查网络和百度地图密钥后再试。");
    struct Case {
        const char* label;
        int failingPage;  // pages before it answer with places; -1: none fails
        testsupport::CannedAnswer failure;
        int total;
        std::vector<int> pages;
        std::size_t rows;
        QString notice;
    };
    // A 500 reply, a body that is not JSON and a service status other than 0 all count as
    // failures. A failing second page keeps the 20 places already read and names page 2. Total 0
    // gives the not-found notice; 7 places give no notice.
    const Case cases[] = {
        {"HTTP 500", 0, testplaces::JsonBody("Internal Server Error", 500), 30, {0}, 0, failed},
        {"not JSON", 0, testplaces::JsonBody("<html>维护中</html>"), 30, {0}, 0, failed},
        {"service fault",
         0,
         testplaces::JsonBody(R"({"status":302,"message":"天配额超限，限制访问"})"),
         30,
         {0},
         0,
         failed},
        {"second page fails",
         1,
         testplaces::JsonBody("Internal Server Error", 500),
         50,
         {0, 1},
         20,
         QStringLiteral("POI搜索未完成：第2页无法读取，已列出20条。")},
        {"nothing found", -1, {}, 0, {0}, 0, QStringLiteral("没有找到符合条件的地点。")},
        {"places found", -1, {}, 7, {0}, 7, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        total = c.total;
        pages.clear();
        // The handler is replaced for each case and captures c by reference, which holds because
        // WaitEnd returns before the loop moves on.
        server.SetHandler(
            ServerPath(geodata::TPOISearcher::RequestUrl({})),
            [&](const httplib::Request& req, httplib::Response& res) {
                const int page = std::stoi(req.get_param_value("page_num"));
                pages.push_back(page);
                server.Serve(page == c.failingPage
                                 ? c.failure
                                 : testplaces::JsonBody(Page(req.get_param_value("query"), page)),
                             req, res);
            });
        QSignalSpy notices(controller.get(), &PoiController::noticeChanged);
        controller->Search(QString::fromUtf8(c.label), QString());
        // Search clears the notice before any answer arrives.
        EXPECT_EQ(controller->Notice(), QString()) << "a new search clears the last notice";
        ASSERT_TRUE(WaitEnd());
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(controller->Rows().size(), c.rows);
        EXPECT_EQ(controller->Notice(), c.notice);
        // The signal is checked only for a non-empty notice; its last emission carries the final
        // text.
        if (!c.notice.isEmpty()) {
            ASSERT_FALSE(notices.isEmpty());
            EXPECT_EQ(notices.back().at(0).toString(), c.notice);
        }
        EXPECT_EQ(controller->Title(), QStringLiteral("POI下载 [%1]").arg(c.rows));
    }
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(PoiTest, CancelKeepsTheRowsSoFarAndANewSearchNeverMixes) {
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "own");
    total = 200;
    delay = std::chrono::milliseconds(150);
    // Cancel asks for confirmation, and this queued answer is yes.
    fake.messages.answers = {true};
    controller->Search(QStringLiteral("first"), QString());
    // Each answer takes 150 ms, so after the first page arrives the search is still running when
    // Cancel is called.
    ASSERT_TRUE(testplaces::WaitFor([&] { return controller->Rows().size() >= 20; }));
    QSignalSpy cancelHidden(controller.get(), &PoiController::cancelHidden);
    controller->Cancel();
    // A confirmed cancel hides the cancel control at once.
    EXPECT_EQ(cancelHidden.count(), 1);
    EXPECT_TRUE(controller->Searching()) << "the search button waits for the end of the search";
    const auto kept = controller->Rows().size();
    ASSERT_TRUE(WaitEnd());
    // A page that was already requested adds no rows after the cancel.
    EXPECT_EQ(controller->Rows().size(), kept);
    EXPECT_LT(kept, 200u);
    for (const auto& row : controller->Rows()) {
        // rfind at position 0 tests for a prefix: every row comes from the first search.
        EXPECT_EQ(row.uid.rfind("first-", 0), 0u);
    }

    // "No" leaves the search running.
    fake.messages.answers = {false};
    delay = std::chrono::milliseconds(0);
    total = 60;
    // Cancel is declined, so all 60 places arrive and none of the first search's rows remain.
    controller->Search(QStringLiteral("second"), QString());
    controller->Cancel();
    ASSERT_TRUE(WaitEnd());
    ASSERT_EQ(controller->Rows().size(), 60u);
    for (const auto& row : controller->Rows()) {
        EXPECT_EQ(row.uid.rfind("second-", 0), 0u) << row.uid;
    }
}

TEST_F(PoiTest, AllRowsGoOnTheMapInStepsThatLetTheWindowWork) {
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "own");
    total = 120;
    controller->Search(QStringLiteral("many"), QString());
    ASSERT_TRUE(WaitEnd());
    ASSERT_EQ(controller->Rows().size(), 120u);
    const auto before = fake.page.scripts.size();
    QSignalSpy progress(controller.get(), &PoiController::placeProgress);
    // A probe that comes back at every turn of the event loop notes how far the rows are.
    std::vector<qsizetype> seen;
    // Each run notes how many scripts have run since before, and queues itself again while
    // placement lasts, giving one sample per event-loop turn.
    std::function<void()> probe = [&] {
        seen.push_back(fake.page.scripts.size() - before);
        if (controller->Placing()) {
            QMetaObject::invokeMethod(controller.get(), probe, Qt::QueuedConnection);
        }
    };
    // Queued before AllPOI2Map, so the first sample is taken after its synchronous first step.
    QMetaObject::invokeMethod(controller.get(), probe, Qt::QueuedConnection);
    // The first step clears the overlays and places row 0, two scripts. Each later turn places 50
    // rows, reaching 52 and then 102; the last turn places rows 101 to 119, reaching 121.
    controller->AllPOI2Map();
    EXPECT_TRUE(controller->Placing());
    ASSERT_TRUE(testplaces::WaitFor([&] { return !controller->Placing(); }));
    // Runs the probe that was still queued when placement ended.
    QCoreApplication::processEvents();
    // The overlays cleared and row 0 first; then 50 rows a turn.
    EXPECT_EQ(seen, (std::vector<qsizetype>{2, 52, 102, 121}));
    ASSERT_EQ(fake.page.scripts.size() - before, 121);
    EXPECT_EQ(fake.page.scripts[before], QStringLiteral("clearAllOverlays();"));
    EXPECT_TRUE(fake.page.scripts.back().startsWith(QStringLiteral("addNewMarker(119,")));
    // 121 progress signals: one with 0 of 120 before any marker, then one after each of the 120
    // rows.
    ASSERT_EQ(progress.count(), 121);
    EXPECT_EQ(progress.front(), (QVariantList{0, 120}));
    EXPECT_EQ(progress.back(), (QVariantList{120, 120}));
}

TEST_F(PoiTest, ANewSearchEndsPuttingTheOldRowsOnTheMap) {
    ReentrantPage page;
    app::PageWait pageWait(page);
    // The controller is rebuilt against services whose page is the reentrant one, so the hook can
    // run inside a placement script.
    app::Services services{fake.messages,    fake.fileDialogs, fake.opener, fake.clock,
                           fake.processExit, fake.powerOff,    page,        pageWait};
    Make(services);
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "own");
    total = 45;
    controller->Search(QStringLiteral("old"), QString());
    ASSERT_TRUE(WaitEnd());
    ASSERT_EQ(controller->Rows().size(), 45u);
    // The first script starts another search and waits for its rows, as a nested loop could.
    total = 3;
    // The hook fires inside the first placement script, clearAllOverlays, and runs a whole new
    // search to its end there.
    page.duringScript = [&] {
        controller->Search(QStringLiteral("new"), QString());
        ASSERT_TRUE(WaitEnd());
    };
    controller->AllPOI2Map();
    // After the nested search, placement has ended and the rows are the new three. No marker from
    // either list was placed, not even the old row 0 that the first step would have placed.
    EXPECT_FALSE(controller->Placing());
    EXPECT_EQ(controller->Rows().size(), 3u);
    // Any placement step still queued would run here and add scripts.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.scripts, QStringList{QStringLiteral("clearAllOverlays();")})
        << "no row of either list went on the map";

    // A search between two steps ends the placement as well.
    page.scripts.clear();
    // With three rows, the synchronous first step runs only the clear and row 0.
    controller->AllPOI2Map();
    ASSERT_EQ(page.scripts.size(), 2);
    total = 1;
    controller->Search(QStringLiteral("newer"), QString());
    // Search ends the placement at once, so rows 1 and 2 are never placed, even after events run.
    EXPECT_FALSE(controller->Placing());
    ASSERT_TRUE(WaitEnd());
    QCoreApplication::processEvents();
    EXPECT_EQ(page.scripts.size(), 2) << page.scripts.join(u'\n').toStdString();
}

TEST_F(PoiTest, RowsOnTheMapInThePagesDatum) {
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "own");
    // With markers on, the end of the search places every row: one clear plus two markers, three
    // scripts.
    settings->SetBoolSetting(engine::BoolSetting::AutoCreatePOIMarker, true);
    total = 2;
    controller->Search(QStringLiteral("x"), QString());
    ASSERT_TRUE(WaitEnd());
    ASSERT_TRUE(testplaces::WaitFor([&] { return !controller->Placing(); }));
    ASSERT_EQ(fake.page.scripts.size(), 3) << "all rows go on the map at the end";
    const auto& place = controller->Rows()[1];
    struct Case {
        engine::TMapType layer;
        engine::TGLatLng expected;
    };
    // Applying BD09ToGCJ02LatLng to place.location shows the search positions are BD-09. A Baidu
    // layer gets them unchanged, the Google road map gets GCJ-02, and map types 5 and 33 get
    // WGS-84 converted from that GCJ-02 position.
    const auto gcj = engine::BD09ToGCJ02LatLng(place.location);
    for (const Case& c : {Case{engine::TMapType::mtBaiduRoadMap, place.location},
                          Case{engine::TMapType::mtGoogleRoadMap, gcj},
                          Case{static_cast<engine::TMapType>(5), engine::GCJ02ToWGS84(gcj)},
                          Case{static_cast<engine::TMapType>(33), engine::GCJ02ToWGS84(gcj)}}) {
        fake.page.mapType = c.layer;
        // Clicking row 1 adds its marker in the page's current map type.
        controller->RowClick(1);
        EXPECT_EQ(fake.page.scripts.back(),
                  app::pagescript::AddNewMarker(1, c.expected, place, true))
            << static_cast<int>(c.layer);
    }
    // Marker ids are row numbers as text: 1 is row 1; 2 is past the two rows and x is not a
    // number, so both give -1.
    EXPECT_EQ(controller->MarkerRow(QStringLiteral("1")), 1);
    EXPECT_EQ(controller->MarkerRow(QStringLiteral("2")), -1);
    EXPECT_EQ(controller->MarkerRow(QStringLiteral("x")), -1);
}

TEST_F(PoiTest, ExportsKmzAndXlsThroughTheTextFileDialog) {
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "own");
    total = 3;
    // There is nothing to export before a search has rows.
    EXPECT_FALSE(controller->CanExport());
    controller->Search(QStringLiteral("酒店"), QString());
    ASSERT_TRUE(WaitEnd());
    ASSERT_TRUE(controller->CanExport());

    const auto xls = temp / "places.xls";
    dialogs.file = QString::fromStdString(xls.string());
    dialogs.encodingIndex = 1;  // 百度坐标: the search's own positions
    controller->Export();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].filterIndex, 2) << "xls offered first";
    EXPECT_EQ(dialogs.shown[0].defaultExt, QStringLiteral("kmz"));
    // The suggested name is the region as sent, 北京市, followed by the keyword.
    EXPECT_EQ(dialogs.shown[0].fileName, QStringLiteral("北京市酒店"));
    EXPECT_EQ(dialogs.shown[0].encodings,
              (QStringList{QStringLiteral("GPS坐标"), QStringLiteral("百度坐标 "),
                           QStringLiteral("谷歌坐标")}));
    ASSERT_EQ(fake.opener.opened.size(), 1u);
    EXPECT_EQ(fake.opener.opened[0].toLocalFile().toStdString(), xls.string());
    // Python with xlrd dumps every cell of the first sheet as JSON rows.
    const char* script =
        "import sys, json, xlrd\n"
        "sh = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "print(json.dumps([[sh.cell_value(r, c) for c in range(sh.ncols)]"
        " for r in range(sh.nrows)]))\n";
    const auto read =
        testsupport::RunChild({testsupport::SystemPython(), "-c", script, xls.string()});
    ASSERT_EQ(read.exitCode, 0) << "python3-xlrd reads the worksheet: " << read.output;
    const auto rows = nlohmann::json::parse(read.output);
    // A header row and three places.
    ASSERT_EQ(rows.size(), 4u);
    // Column 1's header names the chosen datum.
    EXPECT_EQ(rows[0][1], "经度(百度坐标)");
    // Row 2 is place 1: name in column 3, address in column 4, tag in column 6.
    EXPECT_EQ(rows[2][3], "酒店1");
    EXPECT_EQ(rows[2][4], "北京市东城区1号");
    EXPECT_EQ(rows[2][6], "酒店;快捷");
    // LibreOffice reads the same Chinese text (a private profile: the run touches no user's).
    const auto converted = testsupport::RunChild(
        {"soffice", "-env:UserInstallation=file://" + (temp / "profile").string(), "--headless",
         "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
         (temp / "csv").string(), xls.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.output << converted.errors;
    const std::string csv = testsupport::ReadFileBytes(temp / "csv" / "places.csv");
    // Name, address, telephone and tag appear as adjacent cells.
    EXPECT_NE(csv.find("酒店1,北京市东城区1号,010-1,酒店;快捷"), std::string::npos) << csv;

    const auto kmz = temp / "places.kmz";
    dialogs.file = QString::fromStdString(kmz.string());
    // The first filter and no datum answer; the chosen file is a KMZ.
    dialogs.filterIndex = 1;
    dialogs.encodingIndex = -1;
    controller->Export();
    EXPECT_EQ(dialogs.shown[1].encodingIndex, 1) << "the datum chosen last is offered again";
    EXPECT_EQ(fake.opener.opened.size(), 1u) << "only a worksheet is opened";
    // unzip -p writes the archive member doc.kml to standard output.
    const auto listing = testsupport::RunChild({"unzip", "-p", kmz.string(), "doc.kml"});
    ASSERT_EQ(listing.exitCode, 0) << listing.errors;
    EXPECT_NE(listing.output.find("<name><![CDATA[酒店2]]></name>"), std::string::npos);
    // The style's icon travels in the archive, as the program installs it.
    const auto icon = testsupport::RunChild({"unzip", "-p", kmz.string(), "files/marker-icon.png"});
    ASSERT_EQ(icon.exitCode, 0) << "the KMZ holds the icon its style refers to: " << icon.errors;
    // The member starts with the PNG signature.
    EXPECT_EQ(icon.output.rfind("\x89PNG\r\n\x1a\n", 0), 0u);

    // A target that cannot be written is reported in Chinese with the file's name; the
    // library's own reason goes to the program's log.
    const QString unwritable = QString::fromStdString((temp / "places.xls" / "x.kmz").string());
    dialogs.file = unwritable;
    controller->Export();
    ASSERT_FALSE(fake.messages.shown.empty());
    EXPECT_EQ(fake.messages.shown.back().kind, QStringLiteral("error"));
    EXPECT_EQ(fake.messages.shown.back().text,
              QStringLiteral("信息点未能导出到“%1”。").arg(unwritable));
    // The program's log must hold both the Chinese message and the library's own reason.
    const std::string log = testsupport::ReadFileBytes(engine::DefaultLogFileName());
    EXPECT_NE(log.find("信息点未能导出到"), std::string::npos) << log;
    EXPECT_NE(log.find("cannot create"), std::string::npos) << log;
}

// Without the location bar a search pages only once the district step has handed its region
// back; with the bar shown it takes the region box as it is.
TEST_F(PoiTest, WithoutTheLocationBarTheDistrictStepGivesTheRegion) {
    settings->SetStrSetting(engine::StrSetting::BaiduAK, "own");
    std::vector<std::function<void(const QString&)>> asked;
    // Holds the district step's callback instead of answering, so the test chooses when the region
    // arrives.
    controller->queryDistrict = [&](std::function<void(const QString&)> done) {
        asked.push_back(std::move(done));
    };
    bool barShown = false;
    controller->locationBarVisible = [&] { return barShown; };
    total = 1;
    controller->Search(QStringLiteral("咖啡"), QString());
    // With the bar hidden, Search asks the district step once and waits for it.
    ASSERT_EQ(asked.size(), 1u);
    // Letting events run still sends no request.
    testplaces::Settle();
    EXPECT_TRUE(server.Requests().empty()) << "paged before the district was known";
    EXPECT_TRUE(controller->Searching());
    // The answer 上海城区 starts paging, and the request asks for 上海市.
    asked[0](QStringLiteral("上海城区"));
    ASSERT_TRUE(WaitEnd());
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].target.find("&region=%E4%B8%8A%E6%B5%B7%E5%B8%82"), std::string::npos)
        << requests[0].target;
    // Only the name the dialog suggests is checked: the district's region, 上海市, followed by the
    // keyword.
    dialogs.file.clear();
    controller->Export();
    EXPECT_EQ(dialogs.shown.back().fileName, QStringLiteral("上海市咖啡"));

    // With the bar shown, no district step is asked and the region box's value is used.
    barShown = true;
    controller->Search(QStringLiteral("咖啡"), QString());
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(asked.size(), 1u);
    requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].target.find("&region=%E5%8C%97%E4%BA%AC%E5%B8%82"), std::string::npos)
        << "the region box's 北京城区 as 北京市: " << requests[1].target;
}

TEST_F(PoiTest, ClosingThePanel) {
    QSignalSpy shown(controller.get(), &PoiController::panelShownChanged);
    // Closing shows where to reopen the panel, turns ShowPOISearchBar off and signals false once.
    controller->ClosePanel();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              QStringLiteral("关闭后，可在菜单“工具”→“POI下载”中重新打开。"));
    EXPECT_FALSE(settings->GetBoolSetting(engine::BoolSetting::ShowPOISearchBar));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_FALSE(shown[0][0].toBool());
    // Showing the panel again turns both bars on, including the location bar that was just turned
    // off.
    settings->SetBoolSetting(engine::BoolSetting::ShowCurrentLocationBar, false);
    controller->SetPanelShown(true);
    EXPECT_TRUE(settings->GetBoolSetting(engine::BoolSetting::ShowPOISearchBar));
    EXPECT_TRUE(settings->GetBoolSetting(engine::BoolSetting::ShowCurrentLocationBar));
}

}  // namespace
