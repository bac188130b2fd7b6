/*
 * Tests unpacking the page files and hosting a page against a small page source written to a
 * temporary folder, not the packed pages. Files are copied into a private folder per object,
 * replaced whole while a watcher thread looks for gaps, and removed with their owner. The host
 * loads the Google or Baidu page with settings written into its settings script. Scripts wait in
 * send order until the page reports it is ready, and answers arrive later than the call, after the
 * run's callbacks. A new load drops waiting scripts, cache clearing and releasing act on a real
 * profile, and decoded path text is parsed.
 */
#include "app/page/page_host.h"
#include "app/support/page_answer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWebEngineProfile>
#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "app/support/qt_print.h"
#include "engine/core/utilities.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "web_page_harness.h"

namespace {

using app::PageFiles;
using app::TChromium;
using testmainwindow::RunScript;
using testmainwindow::WaitUntil;
namespace fs = std::filesystem;

// A small stand-in for the packed pages: both pages read their settings script and define
// the page functions the host calls. Like the packed pages, a page starts a little after it
// has loaded and then reports that it is ready; record() throws until then.
void WritePageSource(const fs::path& root) {
    // decodePath ignores its input and always stores the same text, so a decode's points are known
    // in advance. zoomTwice fires two zoom callbacks in one run. record throws until a timer 200
    // ms after load sets started and calls __vantorelReady, so a script run too early shows as a
    // console error and a missing entry in calls.
    const std::string functions =
        "<script>"
        "function decodePath(s) { setJsReturnValue('(30.5, 120.25),(31, 121),(32'); }"
        "function zoomTwice() { mapZoomChangedEvent(7); mapZoomChangedEvent(8); }"
        "var started = false, calls = [];"
        "function record(x) { if (!started) { throw new Error('not started'); } calls.push(x); }"
        "window.addEventListener('load', function () {"
        "  setTimeout(function () { started = true; __vantorelReady(); }, 200); });"
        "</script>";
    // The two pages differ only in their settings script and body text, which the tests read back
    // to tell which page was loaded.
    testsupport::WriteFileBytes(root / "googlemaps.html",
                                "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                "<script src=\"mapfiles/js/gmap_settings.js\"></script>" +
                                    functions + "</head><body>google</body></html>");
    testsupport::WriteFileBytes(root / "baidumaps.html",
                                "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                "<script src=\"mapfiles/js/bmap_settings.js\"></script>" +
                                    functions + "</head><body>baidu</body></html>");
    // Holds the values the host rewrites from the settings; the tests read DEFAULT_ZOOM,
    // TILE_PATH, GOOGLE_HD_VER and the fill opacity back from the loaded page to see the rewrite.
    testsupport::WriteFileBytes(root / "mapfiles/js/gmap_settings.js",
                                "var zeb = window.zeb || {};\nwindow.zeb = zeb;\n"
                                "zeb.DEFAULT_ZOOM = 4; \nzeb.TILE_PATH = \"C:\\\\x\\\\\";\n"
                                "zeb.GOOGLE_HD_VER = \"hd\";\nzeb.polyOptions = {\n"
                                "fillOpacity: 0.5,\n};\n");
    // X is no defined name, so this line as written would throw on load and TearDown would see the
    // error; the test after a Baidu load reads zeb.DEFAULT_MAPTYPE_INDEX instead.
    testsupport::WriteFileBytes(root / "mapfiles/js/bmap_settings.js",
                                "var zeb = window.zeb || {};\nwindow.zeb = zeb;\n"
                                "zeb.DEFAULT_ZOOM = 5; \nzeb.DEFAULT_MAPTYPE = X;\n");
    // A file one level down, so the copy of nested folders can be checked byte for byte.
    testsupport::WriteFileBytes(root / "mapfiles/images/m1.svg", "<svg/>");
}

QString PathText(const fs::path& path) {
    return QString::fromStdString(path.string());
}

TEST(PageFiles, CopiedIntoAPrivateFolderOfTheirOwn) {
    testsupport::TempDir source;
    WritePageSource(source.path());
    // Declared outside the block so the path outlives both PageFiles and can be checked after
    // their destructors have run.
    fs::path folder;
    {
        PageFiles first(PathText(source.path()));
        PageFiles second(PathText(source.path()));
        // No folder exists until the first Unpack.
        EXPECT_TRUE(first.Folder().empty());
        ASSERT_TRUE(first.Unpack());
        ASSERT_TRUE(second.Unpack());
        folder = first.Folder();
        EXPECT_NE(folder, second.Folder()) << "each process (and object) has its own folder";
        // Masking with perms::all drops the sticky and set-id bits, so only the read, write and
        // execute bits are compared: the owner has all of them, group and others none.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(testsupport::ReadFileBytes(first.MapFilesDir() / "images/m1.svg"), "<svg/>");
        EXPECT_TRUE(fs::exists(first.GoogleMapHtml()));
        EXPECT_TRUE(fs::exists(first.BaiduMapHtml()));

        // false removes the pages but keeps the map files; true removes the whole private folder
        // and clears Folder(), and a later Unpack makes a new one.
        first.DeleteMapAPIFile(false);
        EXPECT_FALSE(fs::exists(first.GoogleMapHtml()));
        EXPECT_TRUE(fs::exists(first.MapFilesDir()));
        first.DeleteMapAPIFile(true);
        EXPECT_FALSE(fs::exists(folder)) << "the private folder goes with everything in it";
        EXPECT_TRUE(first.Folder().empty());
        ASSERT_TRUE(first.Unpack()) << "unpacked again after a delete";
        EXPECT_TRUE(fs::exists(first.GoogleMapHtml()));
        folder = first.Folder();
    }
    EXPECT_FALSE(fs::exists(folder)) << "the folder goes with its owner";

    // A missing source makes Unpack fail rather than leave an empty folder to load from.
    PageFiles empty(PathText(source / "no-such-folder"));
    EXPECT_FALSE(empty.Unpack());
}

// A page shown or loading from the folder while the files are unpacked again finds every file:
// each is replaced whole, none is deleted first. What the source no longer holds goes.
TEST(PageFiles, UnpackingAgainNeverLeavesAFileMissing) {
    testsupport::TempDir source;
    WritePageSource(source.path());
    PageFiles files(PathText(source.path()));
    ASSERT_TRUE(files.Unpack());
    const std::vector<fs::path> watched = {files.GoogleMapHtml(), files.BaiduMapHtml(),
                                           files.MapFilesDir() / "js/gmap_settings.js",
                                           files.MapFilesDir() / "images/m1.svg"};
    // A file the source never had, which a later Unpack must remove.
    testsupport::WriteFileBytes(files.MapFilesDir() / "js/left-over.js", "x");
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    std::atomic<int> looks{0};
    // Polls every watched file as fast as it can while the main thread unpacks; the error_code
    // overload keeps a file vanishing mid-check from throwing on this thread.
    std::thread watcher([&] {
        while (!done) {
            for (const auto& file : watched) {
                std::error_code error;
                if (!fs::exists(file, error))
                    ++missing;
            }
            ++looks;
        }
    });
    bool unpacked = true;
    // Unpack comes first in the expression so every one of the 30 rounds runs even after one
    // fails; written the other way round, the && would skip the rest.
    for (int i = 0; i < 30; ++i)
        unpacked = files.Unpack() && unpacked;
    done = true;
    watcher.join();
    EXPECT_TRUE(unpacked);
    // Proves the watcher looked at least once, so a zero count of missing files means something.
    EXPECT_GT(looks.load(), 0);
    EXPECT_EQ(missing.load(), 0) << "a file was missing while the files were unpacked again";
    EXPECT_FALSE(fs::exists(files.MapFilesDir() / "js/left-over.js"));
    EXPECT_EQ(testsupport::ReadFileBytes(files.MapFilesDir() / "images/m1.svg"), "<svg/>");
}

#ifdef VANTOREL_HAS_PAGE_RESOURCES
// A default-built PageFiles reads the packed pages from the resources, so this runs only when they
// are built in.
TEST(PageFiles, ThePackedPagesAreFoundInTheResources) {
    PageFiles files;
    ASSERT_TRUE(files.Unpack()) << "no map pages under :/page in the resources";
    EXPECT_TRUE(fs::exists(files.GoogleMapHtml()));
    EXPECT_TRUE(fs::exists(files.BaiduMapHtml()));
    EXPECT_TRUE(fs::exists(files.MapFilesDir() / "js/gmap_settings.js"));
    EXPECT_TRUE(fs::exists(files.MapFilesDir() / "js/bmap_settings.js"));
}
#endif

// Members are built in declaration order: profile_ exists before page_ takes its address, and is
// destroyed after it. host_ is built in the body, after the source files are written.
class PageHostTest : public ::testing::Test {
  protected:
    PageHostTest() : page_(&profile_) {
        WritePageSource(source_.path());
        host_ = std::make_unique<TChromium>(PathText(source_.path()));
    }

    // Any console error left in the page fails the test; a test that provokes one on purpose
    // clears the list.
    void TearDown() override { EXPECT_EQ(page_.errors, QStringList()); }

    void LoadAndWait(const app::PageSettings& settings) {
        // The spy is made before LoadMaps so a load that finishes quickly is not missed; the first
        // argument of loadFinished is whether it succeeded.
        QSignalSpy finished(&page_, &QWebEnginePage::loadFinished);
        host_->LoadMaps(settings);
        ASSERT_TRUE(finished.wait(60000));
        ASSERT_TRUE(finished.at(0).at(0).toBool());
    }

    testsupport::TempDir source_;
    QWebEngineProfile profile_;
    testmainwindow::RecordingPage page_;
    std::unique_ptr<TChromium> host_;
};

// With no page set, a run answers empty and a decode gives no points.
TEST_F(PageHostTest, ScriptRunBeforeThePageExistsReturnsEmpty) {
    EXPECT_EQ(AnswerOf(*host_, "setJsReturnValue('x');"), "");
    EXPECT_TRUE(DecodedPathOf(*host_, "abc").empty());
}

TEST_F(PageHostTest, LoadsThePageOfTheLayerWithItsSettings) {
    host_->SetPage(&page_);
    ASSERT_TRUE(host_->InitMaps());
    app::PageSettings settings;
    settings.ZoomLevel = 11;
    settings.OutPutDirectory = "/home/u/tiles";
    LoadAndWait(settings);
    EXPECT_EQ(host_->HtmlFile(), host_->Files().GoogleMapHtml());
    EXPECT_EQ(RunScript(page_, "document.body.textContent").toString(), "google");
    EXPECT_EQ(RunScript(page_, "zeb.DEFAULT_ZOOM").toInt(), 11);
    // The output folder gets a trailing slash: "/home/u/tiles" becomes "/home/u/tiles/".
    EXPECT_EQ(RunScript(page_, "zeb.TILE_PATH").toString(), "/home/u/tiles/");

    host_->SetMapType(engine::TMapType::mtBaidu3D);
    EXPECT_TRUE(host_->IsBaiduMap());
    LoadAndWait(settings);
    EXPECT_EQ(RunScript(page_, "document.body.textContent").toString(), "baidu");
    EXPECT_EQ(RunScript(page_, "zeb.DEFAULT_MAPTYPE_INDEX").toInt(), 5);

    // Page files deleted while the page is shown come back with the next load.
    host_->DeleteMapAPIFile(true);
    host_->SetMapType(engine::TMapType::mtGoogleRoadMap);
    EXPECT_FALSE(host_->IsBaiduMap());
    LoadAndWait(settings);
    EXPECT_EQ(RunScript(page_, "document.body.textContent").toString(), "google");
}

TEST_F(PageHostTest, ScriptRunsReturnTheLastStoredValue) {
    host_->SetPage(&page_);
    LoadAndWait({});
    QStringList zooms;
    host_->JsProcessor().OnMapZoomChanged = [&zooms](int zoom) { zooms << QString::number(zoom); };
    EXPECT_EQ(AnswerOf(*host_, "setJsReturnValue('a'); setJsReturnValue('b');"), "b");
    // A run that stores nothing leaves the last stored value, so the answer is still "b".
    EXPECT_EQ(AnswerOf(*host_, "1 + 1;"), "b") << "a run that stores nothing keeps it";
    // Callbacks of a run reach their handlers before the run returns.
    AnswerOf(*host_, "zoomTwice();");
    EXPECT_EQ(zooms, (QStringList{"7", "8"}));

    // The page's decodePath returns "(30.5, 120.25),(31, 121),(32" whatever it is given; the
    // parser pairs the numbers into two points and the lone 32 has no partner.
    const auto points = DecodedPathOf(*host_, "_p~iF~ps|U");
    ASSERT_EQ(points.size(), 2u) << "the unpaired last field is dropped";
    EXPECT_EQ(points[0], (engine::TGLatLng{30.5, 120.25}));
    EXPECT_EQ(points[1], (engine::TGLatLng{31, 121}));

    // A failing script still answers; its error shows in the page's console.
    EXPECT_EQ(AnswerOf(*host_, "noSuchFunction();"), "(30.5, 120.25),(31, 121),(32");
    ASSERT_TRUE(WaitUntil([this] { return !page_.errors.isEmpty(); }));
    EXPECT_TRUE(page_.errors.join(' ').contains("noSuchFunction"));
    page_.errors.clear();
}

TEST_F(PageHostTest, AnswersComeLaterAndAfterTheCallbacksOfTheRun) {
    QStringList answers;
    const auto record = [&answers](const QString& answer) { answers << answer; };
    host_->ExecJavaScript("setJsReturnValue('x');", record);
    // Even with no page the callback never runs inside ExecJavaScript; it is called later with an
    // empty answer.
    EXPECT_TRUE(answers.isEmpty()) << "not inside the call, even without a page";
    ASSERT_TRUE(WaitUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers, QStringList{""});

    host_->SetPage(&page_);
    LoadAndWait({});
    QStringList zooms;
    host_->JsProcessor().OnMapZoomChanged = [&zooms](int zoom) { zooms << QString::number(zoom); };
    QStringList zoomsAtAnswer;
    host_->ExecJavaScript("zoomTwice(); setJsReturnValue('c');", [&](const QString& answer) {
        record(answer);
        zoomsAtAnswer = zooms;
    });
    host_->ExecJavaScript("setJsReturnValue('d');", record);
    // Right after both sends only the first, page-less answer has arrived; neither new run
    // answered inside its call.
    EXPECT_EQ(answers.size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (QStringList{"", "c", "d"})) << "in the order sent";
    // The answer to the first run saw both zoom callbacks of that run already handled.
    EXPECT_EQ(zoomsAtAnswer, (QStringList{"7", "8"}));

    // A page that answers too late: empty once the time is up, and the late answer is
    // dropped.
    host_->ExecJavaScript(
        "var t = Date.now(); while (Date.now() - t < 1000) {} setJsReturnValue('late');", record,
        200);
    ASSERT_TRUE(WaitUntil([&] { return answers.size() == 4; }));
    EXPECT_EQ(answers.back(), "");
    EXPECT_FALSE(WaitUntil([&] { return answers.size() > 4; }, 1500));
    // The page stored "late" anyway, and a later run finds that value still stored.
    EXPECT_EQ(AnswerOf(*host_, "1;"), "late") << "the page itself ran on";
}

// Scripts sent while a page loads, before its start-up has run, wait for it and then run in
// the order sent; a script sent once the page is ready runs at once.
TEST_F(PageHostTest, ScriptsSentBeforeThePageHasStartedWaitForIt) {
    host_->SetPage(&page_);
    EXPECT_FALSE(host_->PageReady());
    QSignalSpy finished(&page_, &QWebEnginePage::loadFinished);
    QSignalSpy ready(host_.get(), &TChromium::pageReady);
    host_->LoadMaps(app::PageSettings{});
    // Sent before the timer has set started, so record would throw if the host ran it at once; the
    // joined calls show it waited.
    host_->RunScript("record('sent with the load');");
    ASSERT_TRUE(finished.wait(60000));
    host_->RunScript("record('sent once loaded');");
    // An empty script adds nothing to calls.
    host_->RunScript("");
    EXPECT_EQ(AnswerOf(*host_, "setJsReturnValue(calls.join('|'));"),
              "sent with the load|sent once loaded");
    EXPECT_TRUE(host_->PageReady());
    EXPECT_EQ(ready.count(), 1);
    host_->RunScript("record('sent when ready');");
    EXPECT_EQ(AnswerOf(*host_, "setJsReturnValue(calls.join('|'));"),
              "sent with the load|sent once loaded|sent when ready");

    // The page telling again changes nothing.
    AnswerOf(*host_, "__vantorelReady();");
    EXPECT_EQ(ready.count(), 1);
    // An empty script is not run, so the answer is empty rather than the value stored before.
    EXPECT_EQ(AnswerOf(*host_, ""), "") << "no script, no run";
}

// A new load drops what waited for the page before it: the new page starts from its settings.
// A waiting run then answers at once with nothing.
TEST_F(PageHostTest, ALoadDropsTheScriptsThatWaitedForThePageBefore) {
    host_->SetPage(&page_);
    host_->LoadMaps(app::PageSettings{});
    host_->RunScript("record('for the first page');");
    QElapsedTimer clock;
    clock.start();
    // The second load runs from the event loop while AnswerOf waits on the first page, so the
    // waiting run is dropped by that load.
    QTimer::singleShot(0, host_.get(), [this] { host_->LoadMaps(app::PageSettings{}); });
    EXPECT_EQ(AnswerOf(*host_, "setJsReturnValue('for the first page');", 30000), "");
    // The run was given 30 s; answering well within 10 s shows the load ended it, not its time
    // limit.
    EXPECT_LT(clock.elapsed(), 10000) << "the waiting run was not told of the new load";
    host_->RunScript("record('for the second page');");
    // Only the second record appears: the script sent for the first page was dropped, not carried
    // to the second.
    EXPECT_EQ(AnswerOf(*host_, "setJsReturnValue(calls.join('|'));"), "for the second page");
}

// A call whose answer is awaited waits, like any script, for the page to have started. One
// still waiting when another load comes answers empty, after that load and never inside it,
// so that whatever waited on it (controls kept off) goes on.
TEST_F(PageHostTest, AnAwaitedCallWaitsForThePageAndOneDroppedByALoadAnswersEmpty) {
    host_->SetPage(&page_);
    QStringList answers;
    const auto record = [&answers](const QString& answer) { answers << answer; };
    const QString script = "record('%1'); setJsReturnValue(calls.join('|'));";
    host_->LoadMaps(app::PageSettings{});
    host_->ExecJavaScript(script.arg("for the first page"), record, 30000);
    host_->LoadMaps(app::PageSettings{});
    // LoadMaps has returned and the dropped call has still not answered, so it was not called back
    // inside the load.
    EXPECT_TRUE(answers.isEmpty()) << "answered inside the load";
    ASSERT_TRUE(WaitUntil([&] { return answers.size() == 1; }, 5000));
    EXPECT_EQ(answers[0], "");

    // Sent while the second page may still be starting; the record call would throw before start,
    // so the right answer shows the run waited.
    host_->ExecJavaScript(script.arg("for the second page"), record, 30000);
    ASSERT_TRUE(WaitUntil([&] { return answers.size() == 2; }, 60000));
    EXPECT_EQ(answers[1], "for the second page") << "run once the page had started";
}

TEST_F(PageHostTest, LoadFromTheSettingsStoreClearsBigFontMode) {
    testsupport::TempDir home;
    // Every settings path lies under the temporary home, so the test touches no real configuration
    // or cache.
    engine::SettingsPaths paths;
    paths.configFile = home / "config/Vantorel/settings.ini";
    paths.defaultOutputDir = home / "MapDownload";
    paths.cacheDir = home / "cache/Cache";
    paths.cefCacheDir = home / "cache/CefCache";
    engine::TSettings settings(paths);
    settings.SetBoolSetting(engine::BoolSetting::BigFontMode, true);
    settings.SetIntSetting(engine::IntSetting::ZoomLevel, 9);
    settings.SetIntSetting(engine::IntSetting::PolygonFillOpacity, 40);
    host_->SetPage(&page_);
    QSignalSpy finished(&page_, &QWebEnginePage::loadFinished);
    host_->LoadMaps(settings);
    ASSERT_TRUE(finished.wait(60000));
    // Loading from the settings store turns big font mode off in the store itself.
    EXPECT_FALSE(settings.GetBoolSetting(engine::BoolSetting::BigFontMode));
    EXPECT_EQ(RunScript(page_, "zeb.DEFAULT_ZOOM").toInt(), 9);
    EXPECT_EQ(RunScript(page_, "zeb.GOOGLE_HD_VER").toString(), "");
    // The stored 40 is written into the page as 0.4, a fraction of one.
    EXPECT_EQ(RunScript(page_, "zeb.polyOptions.fillOpacity").toDouble(), 0.4);
    // The tile path is the default output folder with a slash appended.
    EXPECT_EQ(RunScript(page_, "zeb.TILE_PATH").toString(),
              QString::fromStdString((home / "MapDownload").string()) + "/");
}

// Counts regular files under folder at any depth; the error_code overloads make a missing folder
// count zero and stop the walk at the first error instead of throwing.
std::ptrdiff_t FilesIn(const fs::path& folder) {
    std::error_code error;
    std::ptrdiff_t files = 0;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        files += it->is_regular_file() ? 1 : 0;
    }
    return files;
}

// The browser's cache as a real named profile keeps it on disk, filled from a loopback server.
TEST(PageHostCache, TheMenuLeavesTheBrowsersFilesToItTheCloseReleasesThemForTheWipe) {
    testsupport::TempDir dir;
    const fs::path answers = dir / "Cache";
    const fs::path browser = dir / "CefCache";
    testsupport::WriteFileBytes(answers / "geocode" / "a.json", "{}");
    testsupport::LoopbackServer server;
    // Lets the browser cache both answers for an hour, so they land in its disk cache.
    const std::vector<std::pair<std::string, std::string>> cached{
        {"Cache-Control", "max-age=3600"}};
    server.SetAnswer("/page.html",
                     {200, "<html><body><img src=\"a.png\"></body></html>", "text/html", cached});
    server.SetAnswer("/a.png", {200, std::string(4096, 'x'), "image/png", cached});
    // A named profile keeps its cache on disk under the path set next; an off-the-record profile
    // would hold it in memory only.
    QWebEngineProfile profile(QStringLiteral("cachetest"));
    profile.setCachePath(PathText(browser));
    profile.setPersistentStoragePath(PathText(dir / "data"));
    testmainwindow::RecordingPage page(&profile);
    ASSERT_TRUE(
        testmainwindow::LoadAndWait(page, QUrl(QString::fromStdString(server.Url("/page.html")))));
    // More than one file shows the browser wrote its cache entries, not just one file.
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(browser) > 1; }));

    // The menu's wipe: the answers go, the browser empties its cache itself.
    testsupport::WriteFileBytes(browser / "kept.txt", "not the browser's");
    TChromium::ClearCache(answers, &profile);
    EXPECT_EQ(FilesIn(answers), 0);
    // kept.txt still being there after a second shows ClearCache deleted nothing under the running
    // browser's folder.
    EXPECT_FALSE(WaitUntil([&] { return !fs::exists(browser / "kept.txt"); }, 1000))
        << "nothing under the running browser is deleted from outside";

    // The close: once released, the folder is emptied and the browser writes nothing more
    // (no index of a cache it closes late).
    TChromium::ReleaseBrowserCache(&profile);
    ASSERT_TRUE(engine::WipeDirectory(browser, 0));
    EXPECT_EQ(FilesIn(browser), 0);
    // After the release the emptied folder stays empty for a second: the browser writes nothing
    // into it late.
    EXPECT_FALSE(WaitUntil([&] { return FilesIn(browser) > 0; }, 1000));
}

TEST(PageHost, DecodedPathTexts) {
    using app::ParseDecodedPath;
    EXPECT_TRUE(ParseDecodedPath("").empty());
    // Numbers are taken in pairs, latitude first.
    EXPECT_EQ(ParseDecodedPath("1.5,2.5,3,4"), (std::vector<engine::TGLatLng>{{1.5, 2.5}, {3, 4}}));
    // Parentheses and spaces around the numbers are ignored.
    EXPECT_EQ(ParseDecodedPath("( 39.9 , 116.4 )"), (std::vector<engine::TGLatLng>{{39.9, 116.4}}));
    // A field that is not a number reads as 0, so "x,y" still gives one point at 0, 0.
    EXPECT_EQ(ParseDecodedPath("x,y"), (std::vector<engine::TGLatLng>{{0, 0}}));
}

}  // namespace
