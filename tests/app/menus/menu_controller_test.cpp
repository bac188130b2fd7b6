// The menu commands without a window: what reaches the page, the store and the desktop.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/menus/menu_controller.h"
#include "app/settings/settings_store.h"
#include "app/support/fake_services.h"
#include "app/support/qt_print.h"
#include "app/widgets/tool_window.h"
#include "support/temp_dir.h"

namespace {

using app::MenuController;
using engine::BoolSetting;
using engine::IntSetting;
using engine::StrSetting;

// Holds the state the hooks from Make read and write. switched collects every name given to
// trySetStyle, wipes counts cache deletions and settingsAnswer is what the settings dialog
// returns. settingIndexSeen is the stored page when the dialog would open, initialized says
// whether the window counts as made, and active is the style in force.
struct Menus : testing::Test {
    testmainwindow::TempSettings store;
    testmainwindow::FakeServices fakes;
    QStringList switched;
    int wipes = 0;
    bool settingsAnswer = false;
    int settingIndexSeen = -1;
    bool initialized = true;
    QString active = "Windows";

    // The hooks capture this, so a controller from Make must not outlive the fixture; each test
    // keeps it in a local.
    std::unique_ptr<MenuController> Make() {
        MenuController::Hooks hooks;
        // Reads SettingIndex from the store at the moment the dialog would open, which shows what
        // the controller wrote there first.
        hooks.showSettings = [this] {
            settingIndexSeen = store.settings.GetIntSetting(IntSetting::SettingIndex);
            return settingsAnswer;
        };
        hooks.styleNames = [] { return QStringList{"Windows", "青瓷", "墨夜"}; };
        // As the style manager: a name it does not know leaves the style in force.
        hooks.trySetStyle = [this](const QString& name) {
            switched << name;
            if (name == "SapphireKamri") {
                return false;
            }
            active = name;
            return true;
        };
        hooks.activeStyle = [this] { return active; };
        hooks.deleteCaches = [this] { ++wipes; };
        // Puts every data file under one fixed folder, so the opened paths are predictable.
        hooks.dataFile = [](const QString& name) { return "/opt/data/" + name; };
        hooks.readme = [] { return QStringLiteral("/opt/data/README.md"); };
        hooks.programFile = [] { return QStringLiteral("/proc/self/exe"); };
        hooks.initialized = [this] { return initialized; };
        return std::make_unique<MenuController>(store.settings, fakes.services, std::move(hooks));
    }
};

TEST_F(Menus, StyleClickStoresSwitchesAndChecks) {
    auto menus = Make();
    QSignalSpy checks(menus.get(), &MenuController::checkedStyleChanged);
    // The stored default names no skin: the plain style runs, and its item is the one checked.
    EXPECT_EQ(store.settings.GetStrSetting(StrSetting::StyleName), "SapphireKamri");
    EXPECT_EQ(menus->CheckedStyle(), "Windows");
    // One click makes one trySetStyle call, stores the name and emits one checkedStyleChanged
    // carrying it.
    menus->StyleMenuClick("墨夜");
    EXPECT_EQ(switched, QStringList{"墨夜"});
    EXPECT_EQ(store.settings.GetStrSetting(StrSetting::StyleName), "墨夜");
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).toString(), "墨夜");
    // The style-changed notice reloads the page and checks the style in force.
    menus->StyleChanged();
    EXPECT_EQ(fakes.page.loads, 1);
    EXPECT_EQ(checks.last().at(0).toString(), "墨夜");
    // A name that cannot be applied is stored all the same; the item of the style in force
    // stays checked.
    menus->StyleMenuClick("SapphireKamri");
    EXPECT_EQ(store.settings.GetStrSetting(StrSetting::StyleName), "SapphireKamri");
    EXPECT_EQ(checks.last().at(0).toString(), "墨夜");
    // Before the window has been made, the notice does nothing.
    initialized = false;
    menus->StyleChanged();
    EXPECT_EQ(fakes.page.loads, 1);
}

TEST_F(Menus, PageOptions) {
    struct Case {
        const char* what;
        std::function<void(MenuController&)> run;
        const char* script;
        std::function<bool(const engine::TSettings&)> stored;
    };
    // Each case runs one command and expects the one script it sends. stored checks the persisted
    // setting, and is nullptr where no setting is checked.
    const Case cases[] = {
        {"grid on", [](MenuController& m) { m.CoordGrid(true); }, "addCoordGrid();",
         [](const engine::TSettings& s) { return s.GetBoolSetting(BoolSetting::ShowCoordGrid); }},
        {"grid off", [](MenuController& m) { m.CoordGrid(false); }, "removeCoordGrid();",
         [](const engine::TSettings& s) { return !s.GetBoolSetting(BoolSetting::ShowCoordGrid); }},
        {"offline", [](MenuController& m) { m.OfflineMode(true); }, "setOfflineMode();",
         [](const engine::TSettings& s) { return s.GetBoolSetting(BoolSetting::OfflineMode); }},
        {"online", [](MenuController& m) { m.OfflineMode(false); }, "setOnlineMode();",
         [](const engine::TSettings& s) { return !s.GetBoolSetting(BoolSetting::OfflineMode); }},
        {"traffic", [](MenuController& m) { m.TrafficLayer(true); }, "addTrafficTileLayer();",
         nullptr},
        {"no traffic", [](MenuController& m) { m.TrafficLayer(false); },
         "removeTrafficTileLayer();", nullptr},
        {"full view", [](MenuController& m) { m.FullView(); }, "fullView();", nullptr},
        {"clear", [](MenuController& m) { m.ClearOverlays(); }, "clearAllOverlays();", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testmainwindow::TempSettings fresh;
        testmainwindow::FakeServices services;
        // Empty hooks suffice, since none of these commands goes through a hook.
        MenuController menus(fresh.settings, services.services, {});
        c.run(menus);
        EXPECT_EQ(services.page.scripts, QStringList{c.script});
        if (c.stored) {
            EXPECT_TRUE(c.stored(fresh.settings));
        }
    }
}

// A reloaded page starts without overlays: after every load it is given those whose marks
// are on, on the page that has them, and the big-font mark follows the store.
TEST_F(Menus, AReloadedPageIsGivenTheOverlaysTheMarksShow) {
    struct Case {
        const char* what;
        bool traffic;
        bool grid;
        engine::TMapType page;
        QStringList scripts;
    };
    const auto google = engine::TMapType::mtGoogleRoadMap;
    const auto baidu = engine::TMapType::mtBaiduRoadMap;
    const Case cases[] = {
        {"no mark", false, false, google, {}},
        {"traffic", true, false, google, {"addTrafficTileLayer();"}},
        {"grid", false, true, google, {"addCoordGrid();"}},
        {"both", true, true, google, {"addTrafficTileLayer();", "addCoordGrid();"}},
        {"both, Baidu page without a grid", true, true, baidu, {"addTrafficTileLayer();"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testmainwindow::TempSettings fresh;
        testmainwindow::FakeServices services;
        MenuController menus(fresh.settings, services.services, {});
        QSignalSpy bigFont(&menus, &MenuController::bigFontModeChanged);
        // Traffic is switched on before being set to the case's value, so the cases without
        // traffic also cover a layer turned off again.
        menus.TrafficLayer(true);
        menus.TrafficLayer(c.traffic);
        menus.CoordGrid(c.grid);
        // Cleared as every load does, so bigFontModeChanged must carry false.
        fresh.settings.SetBoolSetting(BoolSetting::BigFontMode, false);  // as every load does
        services.page.mapType = c.page;
        // Two loads give the same scripts, so what a load sends does not depend on an earlier
        // load.
        for (int load = 0; load < 2; ++load) {
            services.page.scripts.clear();
            menus.PageLoaded();
            EXPECT_EQ(services.page.scripts, c.scripts) << "load " << load;
        }
        // One bigFontModeChanged per load, the last carrying false.
        ASSERT_EQ(bigFont.count(), 2);
        EXPECT_FALSE(bigFont.back().at(0).toBool());
    }
}

TEST_F(Menus, GridAndOfflineOnlyOnTheGooglePage) {
    auto menus = Make();
    // Enabled only below 45: 0, 3 and 44 give true, and 45 to 48 give false.
    for (int layer : {0, 3, 44, 45, 46, 47, 48}) {
        fakes.page.mapType = static_cast<engine::TMapType>(layer);
        EXPECT_EQ(menus->CoordGridEnabled(), layer < 45) << layer;
    }
}

TEST_F(Menus, SettingsReloadThePageOnlyWhenTheDialogSaysSo) {
    auto menus = Make();
    // The menu command's dialog sees the stored page 3.
    store.settings.SetIntSetting(IntSetting::SettingIndex, 3);
    menus->Settings();
    EXPECT_EQ(settingIndexSeen, 3);
    // The dialog answered false, so there is no reload.
    EXPECT_EQ(fakes.page.loads, 0);
    settingsAnswer = true;
    menus->Settings();
    EXPECT_EQ(fakes.page.loads, 1);
    // From the download panel the dialog opens on its download page.
    menus->DownloadSettings();
    EXPECT_EQ(settingIndexSeen, 0);
    EXPECT_EQ(fakes.page.loads, 2);
}

TEST_F(Menus, CacheWipeAsksFirstAndNamesFoldersItRefuses) {
    struct Case {
        const char* what;
        bool answer;
        QString cachePath;  // empty: the default
        int wipes;
        bool warning;
    };
    // Declining wipes nothing and warns nothing. Agreeing runs the wipe hook once, and for root,
    // an empty path, home and the folder above home a second message, a warning, follows.
    const Case cases[] = {
        {"No", false, {}, 0, false},
        {"Yes", true, {}, 1, false},
        {"root", true, "/", 1, true},
        {"empty", true, "", 1, true},
        {"home", true, QDir::homePath(), 1, true},
        {"above home", true, QDir::homePath() + "/..", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testmainwindow::TempSettings fresh;
        testmainwindow::FakeServices services;
        int wiped = 0;
        MenuController::Hooks hooks;
        hooks.deleteCaches = [&wiped] { ++wiped; };
        // A null string leaves the default cache path; any other value, even an empty one, is
        // stored before the controller is made.
        if (!c.cachePath.isNull()) {
            fresh.settings.SetStrSetting(StrSetting::CachePath, c.cachePath.toStdString());
        }
        MenuController menus(fresh.settings, services.services, std::move(hooks));
        services.messages.answers = {c.answer};
        menus.DeleteCache();
        // The first message is always the question.
        ASSERT_GE(services.messages.shown.size(), 1u);
        EXPECT_EQ(services.messages.shown[0].kind, "ask");
        EXPECT_EQ(services.messages.shown[0].text, "您确定要清空地图缓存文件吗？");
        EXPECT_EQ(wiped, c.wipes);
        // Counts as warned only with exactly two messages, the second of kind warning.
        const bool warned =
            services.messages.shown.size() == 2 && services.messages.shown[1].kind == "warning";
        EXPECT_EQ(warned, c.warning);
    }
}

TEST_F(Menus, DownloadLogOnlyOnceItExists) {
    auto menus = Make();
    // No log name is set, so the item is off.
    EXPECT_FALSE(menus->ViewLogEnabled());
    testsupport::TempDir logs;
    const auto log = logs / "任务.log";
    store.settings.SetStrSetting(StrSetting::LogFileName, log.string());
    // The log is named but absent, so the item is still off and ViewLog opens nothing.
    EXPECT_FALSE(menus->ViewLogEnabled());
    menus->ViewLog();
    EXPECT_TRUE(fakes.opener.opened.empty());
    testsupport::WriteFileBytes(log, "line\r\n");
    // Once written, the log is enabled and opened as that exact file.
    EXPECT_TRUE(menus->ViewLogEnabled());
    menus->ViewLog();
    ASSERT_EQ(fakes.opener.opened.size(), 1u);
    EXPECT_EQ(fakes.opener.opened[0].toLocalFile(), QString::fromStdString(log.string()));
}

TEST_F(Menus, HelpFilesPagesAndAbout) {
    auto menus = Make();
    menus->Readme();
    menus->WhatsNew();
    menus->HomePage();
    menus->UserManual();
    menus->OfflineSolution();
    QStringList opened;
    // Every help item, the home page included, opens a local file.
    for (const QUrl& url : fakes.opener.opened) {
        EXPECT_TRUE(url.isLocalFile()) << "every help item is a file of the program";
        opened << url.toLocalFile();
    }
    // The paths come from the dataFile hook's folder, two of them under help.
    EXPECT_EQ(opened,
              (QStringList{"/opt/data/readme.txt", "/opt/data/whatsnew.txt", "/opt/data/README.md",
                           "/opt/data/help/用户手册.pdf", "/opt/data/help/offline.html"}));
    menus->About();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].kind, "info");
    EXPECT_EQ(fakes.messages.shown[0].caption, "关于");
    const QString text = fakes.messages.shown[0].text;
    // The text starts with the program's name and has a line holding a four-part version that is
    // not all zeros.
    EXPECT_TRUE(text.startsWith("Vantorel "));
    EXPECT_TRUE(text.contains(QRegularExpression("\n版本号：\\d+\\.\\d+\\.\\d+\\.\\d+\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains("版本号：0.0.0.0"));
}

TEST(ToolWindow, MadeOnceKeptAndShownAgain) {
    QWidget owner;
    int made = 0;
    // The factory counts its calls and makes a Tool window owned by owner.
    app::ToolWindow<QWidget> tool([&] {
        ++made;
        return new QWidget(&owner, Qt::Tool);
    });
    // Nothing is made before the first Show.
    EXPECT_EQ(tool.Made(), nullptr);
    QWidget* first = tool.Show();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The property shows that hiding and showing again keeps the same object and its state.
    first->setProperty("state", 7);
    first->hide();
    EXPECT_EQ(tool.Show(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(tool.Made()->property("state").toInt(), 7);
    // Only one call to the factory so far.
    EXPECT_EQ(made, 1);
    // A window that was destroyed is made again.
    delete first;
    EXPECT_EQ(tool.Made(), nullptr);
    ASSERT_NE(tool.Show(), nullptr);
    EXPECT_EQ(made, 2);
}

}  // namespace
