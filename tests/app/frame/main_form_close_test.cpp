// Closing the window: the question only while a task downloads, No keeps it running, a paused
// task closes without asking, and the close steps end with the process exit.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <chrono>

#include "app/frame/close_controller.h"
#include "app/frame/map_events.h"
#include "engine/tasks/profiles.h"
#include "main_form_fixture.h"
#include "main_form_page_fixture.h"
#include "support/tile_server.h"

namespace testmainwindow {
namespace {

using namespace std::chrono_literals;

// Two threads and a 300 ms delay on every tile keep the task downloading while a test closes the
// window; route_ is declared after server_, so it is built from a live server.
class MainFormCloseTest : public MainFormFixture {
  protected:
    // Slow tiles keep the task running while the test closes the window.
    testsupport::TileServer server_{[](const testsupport::TileRequest&) {
        return testsupport::tileanswers::Slow(testsupport::tileanswers::Png(), 300ms);
    }};
    testsupport::ScopedRoute route_{server_};

    void StartDownload() {
        Settings().SetIntSetting(engine::IntSetting::MaxThread, 2);
        Window().show();
        // Completing an area gives the task its rectangle; with level 12 checked, a profile and a
        // tile count must be shown before start can run.
        emit Window().Events().areaCompleted("116.1,39.9;116.5,40.1");
        Find<QListWidget>("chkZoomLevels")->item(12)->setCheckState(Qt::Checked);
        ASSERT_FALSE(Find<QComboBox>("cbbProfile")->currentText().isEmpty());
        ASSERT_FALSE(Find<QLabel>("lblTileCount")->text().isEmpty());
        Find<QAction>("actDownLoadStart")->trigger();
        // Afterwards the download button is hidden and pause is enabled, which the tests take as
        // the task running.
        ASSERT_TRUE(Find<QToolButton>("btnDownload")->isHidden());
        ASSERT_TRUE(Find<QAction>("actDownLoadPause")->isEnabled());
    }
    // Counts messages of kind ask with exactly this text; each match adds the bool as 1.
    int Asked(const QString& text) const {
        int n = 0;
        for (const auto& m : fakes_.messages.shown)
            n += m.kind == "ask" && m.text == text;
        return n;
    }
};

const QString kCloseQuestion = QStringLiteral("正在下载地图，您确定要关闭吗？");

TEST_F(MainFormCloseTest, WhileDownloadingAskNoKeepsTheTaskRunning) {
    StartDownload();
    // The fake answers the close question No, so the close is refused, nothing exits and the task
    // keeps its pause action.
    fakes_.messages.answers = {false};
    EXPECT_FALSE(Window().close());
    EXPECT_EQ(Asked(kCloseQuestion), 1);
    EXPECT_TRUE(fakes_.processExit.codes.empty());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Find<QToolButton>("btnDownload")->isHidden());
    EXPECT_EQ(Find<QAction>("actDownLoadPause")->text(), "暂停");

    // A second close asks again; Yes lets the close steps run to the single exit with code 0.
    fakes_.messages.answers = {true};
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(Asked(kCloseQuestion), 2);
    EXPECT_EQ(fakes_.processExit.codes, std::vector<int>{0});
}

TEST_F(MainFormCloseTest, WhilePausedClosesWithoutAskingAndStoresLevelsAndLayer) {
    StartDownload();
    fakes_.messages.answers = {true};  // "您要暂停下载？"
    Find<QAction>("actDownLoadPause")->trigger();
    ASSERT_EQ(Find<QAction>("actDownLoadPause")->text(), "继续");
    // Clearing both settings shows that the close itself writes the checked level 12 and a map
    // type index of 3 back.
    Settings().SetStrSetting(engine::StrSetting::SelectedZoomLevels, "");
    Settings().SetIntSetting(engine::IntSetting::MapTypeIndex, 0);
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(Asked(kCloseQuestion), 0);
    EXPECT_EQ(fakes_.processExit.codes, std::vector<int>{0});
    EXPECT_EQ(Settings().GetStrSetting(engine::StrSetting::SelectedZoomLevels), "12");
    EXPECT_EQ(Settings().GetIntSetting(engine::IntSetting::MapTypeIndex), 3);
}

// No task ever started, so no message of any kind is shown before the exit.
TEST_F(MainFormCloseTest, StoppedClosesWithoutAsking) {
    Window().show();
    EXPECT_TRUE(Window().close());
    EXPECT_TRUE(fakes_.messages.shown.empty());
    EXPECT_EQ(fakes_.processExit.codes, std::vector<int>{0});
}

// The process ends at the end of the close steps without running a destructor, so the map
// page's private folder must go in those steps: a start, a page load and a close leave the
// temporary folder as they found it.
class MainFormClosePageTest : public MainFormPageFixture {
  protected:
    // TMPDIR points at a folder under the fixture's directory for the whole test, so the page's
    // private folder lands where TempEntries can see it; the old value is kept to restore.
    MainFormClosePageTest() {
        std::filesystem::create_directories(temp_);
        oldTemp_ =
            qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
        qputenv("TMPDIR", QByteArray::fromStdString(temp_.string()));
    }
    // Puts TMPDIR back as it was, or removes it if it was unset.
    ~MainFormClosePageTest() override {
        if (oldTemp_)
            qputenv("TMPDIR", *oldTemp_);
        else
            qunsetenv("TMPDIR");
    }
    std::vector<std::string> TempEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path temp_ = dir_ / "tmp";
    std::optional<QByteArray> oldTemp_;
};

TEST_F(MainFormClosePageTest, StartLoadAndCloseLeaveNothingInTheTemporaryFolder) {
    ASSERT_TRUE(ShowWindowWithPage());
    // Loading the page leaves exactly one entry, its private folder; the close must remove it.
    ASSERT_EQ(TempEntries().size(), 1u) << "the page files' private folder";
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(fakes_.processExit.codes, std::vector<int>{0});
    EXPECT_EQ(TempEntries(), std::vector<std::string>{});
}

TEST(CloseControllerTest, GuardsStepsAndCacheWipeBeforeTheExit) {
    testsupport::TempDir dir;
    engine::TSettings settings(engine::SettingsPaths{dir / "settings.ini", dir / "MapDownload",
                                                     dir / "Cache", dir / "CefCache"});
    // The same two folders the settings were given as cache folders, written to and counted in
    // each round.
    const auto answers = dir / "Cache";
    const auto browser = dir / "CefCache";
    // Counts every file and folder below, recursively: geocode plus a.json make 2; Cache,
    // Cache_Data and f_000001 make 3.
    const auto count = [](const std::filesystem::path& folder) {
        return std::distance(std::filesystem::recursive_directory_iterator(folder),
                             std::filesystem::recursive_directory_iterator());
    };
    for (const bool wipe : {false, true}) {
        SCOPED_TRACE(wipe ? "wiped at close" : "kept");
        testsupport::WriteFileBytes(answers / "geocode" / "a.json", "{}");
        testsupport::WriteFileBytes(browser / "Cache" / "Cache_Data" / "f_000001", "tile");
        // Fresh fakes each round, so the exit code of the kept round is not counted in the wiped
        // one.
        FakeServices fakes;
        QStringList ran;
        app::CloseController::Hooks hooks;
        hooks.downloadStatus = [] { return engine::TDownloadStatus::dsStopped; };
        hooks.deletePageFiles = [&] {
            ran << "page files";
            // Throws in each round; the expected list still starts with this step.
            throw std::runtime_error("busy");
        };
        // As the page engine does when it lets go: it writes its last index.
        hooks.releasePageCache = [&] {
            ran << "page cache released";
            // With the wipe on, this index is written during the release and must still be gone,
            // so the wipe runs after the release.
            testsupport::WriteFileBytes(browser / "Cache" / "Cache_Data" / "index", "index");
        };
        settings.SetBoolSetting(engine::BoolSetting::DeleteCacheIfQuit, wipe);
        app::CloseController close(settings, fakes.services, hooks);
        bool keepOpen = true;
        // The close is refused while any guard returns false; keepOpen makes the first query fail
        // and the second pass.
        close.AddCloseGuard([&] { return !keepOpen; });
        close.AddCloseStep([&] {
            ran << "feature step";
            // Checks that the exit comes only after the close steps.
            EXPECT_EQ(fakes.processExit.codes.size(), 0u);
        });
        EXPECT_FALSE(close.CloseQuery());
        keepOpen = false;
        EXPECT_TRUE(close.CloseQuery());
        close.Close();
        // A failing step does not stop the ones after it nor the exit.
        QStringList expected{"page files"};
        // The page cache is released only when the wipe is asked for.
        if (wipe)
            expected << "page cache released";
        expected << "feature step";
        EXPECT_EQ(ran, expected);
        EXPECT_EQ(fakes.processExit.codes, std::vector<int>{0});
        // The folders themselves stay; what was in them is gone before the process ends.
        EXPECT_TRUE(std::filesystem::is_directory(answers));
        EXPECT_TRUE(std::filesystem::is_directory(browser));
        EXPECT_EQ(count(answers), wipe ? 0 : 2);
        EXPECT_EQ(count(browser), wipe ? 0 : 3);
    }
}

}  // namespace
}  // namespace testmainwindow
