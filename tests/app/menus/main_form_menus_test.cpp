// The menus in the main window: the items of each menu with their captions, the style menu,
// the tool window kept between uses, and the items that follow the page and the log.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/frame/main_form_fixture.h"
#include "app/settings/skin_manager.h"
#include "app/styledmap/frm_styled_map_wizard.h"
#include "app/support/dialog_driver.h"
#include "app/support/qt_print.h"

namespace testmainwindow {
namespace {

// Builds on MainFormFixture, which supplies the window, its fakes and the settings. The skin
// manager is one object for the whole process, so SetUp loads the shipped skins and TearDown
// restores the plain style. This keeps a style chosen in one test out of the next.
class MainFormMenus : public MainFormFixture {
  protected:
    void SetUp() override { app::SkinManager::Instance().LoadSkins(app::SkinsFolder()); }
    void TearDown() override { app::SkinManager::Instance().TrySetStyle("Windows"); }

    // Looks an action up by object name through the fixture's Find.
    QAction* Action(const char* name) { return Find<QAction>(name); }
    // Lists a menu's items in order, with each separator as "-", so a comparison also covers where
    // the separators fall.
    QStringList Captions(const char* menuName) {
        QStringList captions;
        for (QAction* action : Find<QMenu>(menuName)->actions()) {
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return captions;
    }
    // As the user opening each menu: the items tell their state when their menu opens.
    void OpenMenus() {
        // Emits aboutToShow on every menu under the window, as opening them would, so items that
        // update their state on that signal do so. processEvents then runs anything they posted.
        for (QMenu* menu : Window().findChildren<QMenu*>()) {
            emit menu->aboutToShow();
        }
        QApplication::processEvents();
    }
};

TEST_F(MainFormMenus, MenusHoldTheirItemsInOrder) {
    // Called so the window is made before its menus are searched.
    Window();
    EXPECT_EQ(Captions("mniFile"),
              (QStringList{"打开(&O)...", "-", "导出边界线", "-", "查看下载日志", "打开地图路径",
                           "清空地图缓存", "-", "退出"}));
    EXPECT_EQ(Captions("mniView"),
              (QStringList{"地图网格", "状态栏", "左侧栏", "-", "中国全图", "-", "清空地图"}));
    EXPECT_EQ(Captions("mniTools"),
              (QStringList{"地图拼接...", "地图裁剪...", "-", "坐标转换...", "GPS定位", "历史地图",
                           "POI下载", "-", "地图样式", "-", "设置..."}));
    EXPECT_EQ(Captions("mniHelp"), (QStringList{"软件介绍", "更新日志", "-", "软件主页", "-",
                                                "离线地图解决方案", "-", "关于..."}));
    // The style menu lists exactly the skin manager's style names, in the manager's order.
    EXPECT_EQ(Captions("mniStyle"), app::SkinManager::Instance().StyleNames());
    // The provider submenus come first; the page options close the map menu.
    const QStringList layers = Captions("mniLayerMenu");
    // Makes sure there are at least four items, so the tail compared below is four real entries.
    ASSERT_GE(layers.size(), 4);
    EXPECT_EQ(layers.mid(layers.size() - 4),
              (QStringList{"-", "高清大字体", "实时路况", "离线浏览"}));
    // The bookmark items follow the first three.
    EXPECT_EQ(Captions("mniBookmarks").mid(0, 3), (QStringList{"添加标记", "管理标记...", "-"}));
    QStringList titles;
    // The menu bar's own actions carry the menu titles, in bar order.
    for (QAction* menu : Find<QMenuBar>("MainMenu")->actions()) {
        titles << menu->text();
    }
    EXPECT_EQ(titles, (QStringList{"文件(&F)", "界面(&U)", "查看(&V)", "工具(&T)", "地图(&M)",
                                   "标记(&B)", "帮助(&H)"}));
}

TEST_F(MainFormMenus, EveryCommandIsEnabledOnceEverythingIsAttached) {
    Window();
    // Menus are opened first because several items get their enabled state only then.
    OpenMenus();
    for (const char* name : {"actOpenOutPutDir",
                             "actImageCombiner",
                             "actGDALWarp",
                             "actTransformCoord",
                             "actGPSNavigation",
                             "actIPLocation",
                             "actPOISearch",
                             "actAddMarker",
                             "actBookMarksManager",
                             "actDeleteIECache",
                             "actCoordGrid",
                             "mniCoordGrid",
                             "actOfflineMode",
                             "mniOfflineMode",
                             "actaddTrafficTileLayer",
                             "actStatusBar",
                             "actRightPanel",
                             "actFullView",
                             "mniFullView",
                             "actclearShapeAndAreaMarker",
                             "actStyledMapWizard",
                             "actSettings",
                             "actDownloadSettings",
                             "actReadme",
                             "actWhatsNew",
                             "actHomePage",
                             "actOfflineSolution",
                             "actAbout",
                             "actExit"}) {
        // The name is streamed so a failure says which item.
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    }
    // Waits for a district with a boundary to be chosen; the log item for the log file.
    EXPECT_FALSE(Action("actExportBoundary")->isEnabled());
    EXPECT_FALSE(Action("actViewLog")->isEnabled());
    // Disabled for good.
    EXPECT_FALSE(Action("actImportGPXFile")->isEnabled());
    EXPECT_FALSE(Action("actBigFontMode")->isEnabled());
    EXPECT_FALSE(Action("actUserManual")->isVisible());
}

TEST_F(MainFormMenus, StyleChangeReloadsThePageAndKeepsTheCheckMark) {
    Window();
    QMenu* styles = Find<QMenu>("mniStyle");
    // The item is found by caption, since the style names are what the menu shows.
    QAction* checked = nullptr;
    for (QAction* item : styles->actions()) {
        if (item->text() == "墨夜") {
            checked = item;
        }
    }
    ASSERT_NE(checked, nullptr);
    // Loads are counted before the click, so the expectation allows for loads the window made on
    // its own.
    const int loads = fakes_.page.loads;
    checked->trigger();
    // The reload may be posted, so events are run before loads are counted.
    QApplication::processEvents();
    EXPECT_EQ(Settings().GetStrSetting(engine::StrSetting::StyleName), "墨夜");
    EXPECT_EQ(app::SkinManager::Instance().ActiveStyleName(), "墨夜");
    EXPECT_EQ(fakes_.page.loads, loads + 1);
    // Exactly one item is checked, the one clicked.
    for (QAction* item : styles->actions()) {
        EXPECT_EQ(item->isChecked(), item == checked) << item->text().toStdString();
    }
}

// The menu marks the style the program starts in: a shipped skin the settings name, else the
// plain style, which a fresh start runs (its stored default names no shipped skin).
TEST_F(MainFormMenus, TheStyleInForceIsCheckedAtStart) {
    struct Case {
        const char* stored;  // nullptr: a fresh settings file
        QString shown;
    };
    // A fresh start and an unknown name both expect the plain style; the two shipped skins each
    // expect themselves.
    for (const Case& c : {Case{nullptr, "Windows"}, Case{"琥珀", "琥珀"}, Case{"青瓷", "青瓷"},
                          Case{"NoSuchSkin", "Windows"}}) {
        SCOPED_TRACE(c.stored ? c.stored : "fresh start");
        // The window and settings are dropped and the configuration file removed. Each case then
        // builds its window from settings holding only what that case stores.
        window_.reset();
        settings_.reset();
        std::filesystem::remove(Paths().configFile);
        // The skin manager outlives the window, so it is set back to plain by hand, as a new
        // process would start.
        app::SkinManager::Instance().TrySetStyle("Windows");  // a new process starts plain
        if (c.stored) {
            Settings().SetStrSetting(engine::StrSetting::StyleName, c.stored);
        }
        // Applied before Find makes the window, so the menu's check mark reflects the style
        // already in force.
        app::ApplyStartupSkin(Settings());  // as start-up does before the window is made
        QStringList checked;
        for (QAction* item : Find<QMenu>("mniStyle")->actions()) {
            if (item->isChecked()) {
                checked << item->text();
            }
        }
        // Exactly one item is checked, the expected one, and it matches the manager's active
        // style.
        EXPECT_EQ(checked, QStringList{c.shown});
        EXPECT_EQ(app::SkinManager::Instance().ActiveStyleName(), c.shown);
    }
}

TEST_F(MainFormMenus, WizardOpensOnceAndKeepsItsState) {
    // Shown so the wizard's visibility can be checked.
    Window().show();
    Action("actStyledMapWizard")->trigger();
    auto* wizard = Window().findChild<styledmap::TfrmStyledMapWizard*>();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    // An index is chosen only to see it survive a close and a reopen.
    wizard->findChild<QComboBox*>("cbbStyleNames")->setCurrentIndex(2);
    wizard->close();
    Action("actStyledMapWizard")->trigger();
    // Closing only hides the wizard: the second trigger finds and shows the same single wizard,
    // with the chosen index kept.
    EXPECT_EQ(Window().findChildren<styledmap::TfrmStyledMapWizard*>().size(), 1);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->findChild<QComboBox*>("cbbStyleNames")->currentIndex(), 2);
    // Its text restyles the page shown, without a reload, and is stored nowhere.
    const int loads = fakes_.page.loads;
    // Cleared so only the wizard's script is compared.
    fakes_.page.scripts.clear();
    // Emitted by hand, as the wizard would. The text goes unchanged into a single setStyleParams
    // call in double quotes, and no page load follows.
    emit wizard->reloadGoogleMap("&apistyle=s.t:2%7Cp.v:off&style=47,37%7Csmartmaps");
    EXPECT_EQ(fakes_.page.loads, loads);
    EXPECT_EQ(
        fakes_.page.scripts,
        QStringList{R"(setStyleParams("&apistyle=s.t:2%7Cp.v:off&style=47,37%7Csmartmaps");)"});
    // The settings field stays empty after the restyle.
    EXPECT_EQ(Settings().GetStrSetting(engine::StrSetting::StyleParamsURL), "");
}

// The wizard of a new window opens on the default style whatever the settings file holds (an
// older run may have left a text there, which the file keeps).
TEST_F(MainFormMenus, TheWizardStartsOnTheDefaultStyle) {
    // The stored text uses '|' where the wizard's own text uses %7C. It must neither appear in the
    // new wizard nor be cleared from the file.
    Settings().SetStrSetting(engine::StrSetting::StyleParamsURL,
                             "&apistyle=s.t:2|p.v:off&style=47,37|smartmaps");
    Action("actStyledMapWizard")->trigger();
    auto* wizard = Window().findChild<styledmap::TfrmStyledMapWizard*>();
    ASSERT_NE(wizard, nullptr);
    // The combo box opens on its default entry, and every property row is empty.
    EXPECT_EQ(wizard->findChild<QComboBox*>("cbbStyleNames")->currentText(), "缺省样式");
    for (const styledmap::PropertyRow& row : wizard->Rows()) {
        EXPECT_TRUE(row.data.Value.isEmpty()) << row.caption.toStdString();
    }
    // The stored text is left as it was.
    EXPECT_EQ(Settings().GetStrSetting(engine::StrSetting::StyleParamsURL),
              "&apistyle=s.t:2|p.v:off&style=47,37|smartmaps");
}

TEST_F(MainFormMenus, GridAndOfflineItemsOffOnABaiduLayer) {
    Window();
    // Layer values are set directly on the page. For 46 the four items are off once menus open,
    // and for 3 they are on, in line with the below-45 rule checked in the controller tests.
    fakes_.page.mapType = static_cast<engine::TMapType>(46);
    OpenMenus();
    for (const char* name : {"actCoordGrid", "mniCoordGrid", "actOfflineMode", "mniOfflineMode"}) {
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    }
    fakes_.page.mapType = static_cast<engine::TMapType>(3);
    OpenMenus();
    for (const char* name : {"actCoordGrid", "mniCoordGrid", "actOfflineMode", "mniOfflineMode"}) {
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    }
    // With the item enabled, triggering it sends the grid script and stores the setting as on.
    Action("mniCoordGrid")->trigger();
    EXPECT_TRUE(fakes_.page.scripts.contains("addCoordGrid();"));
    EXPECT_TRUE(Settings().GetBoolSetting(engine::BoolSetting::ShowCoordGrid));
}

// Switched from the map menu, the items follow the new layer at once, before any menu opens.
TEST_F(MainFormMenus, GridAndOfflineItemsFollowALayerSwitchAtOnce) {
    Window();
    // Starts on a map type where the items are enabled, then switches through the map menu.
    fakes_.page.mapType = engine::TMapType::mtGoogleRoadMap;
    OpenMenus();
    ASSERT_TRUE(Action("actCoordGrid")->isEnabled());
    // No menu is opened between the trigger and the check, so the switch itself updates the items.
    Action("mniMapType45")->trigger();
    for (const char* name : {"actCoordGrid", "actOfflineMode"}) {
        EXPECT_FALSE(Action(name)->isEnabled()) << name << " on the Baidu page";
    }
    fakes_.page.AnswerAll();
    // Switching back re-enables both items, again without opening a menu.
    Action("mniMapType4")->trigger();
    for (const char* name : {"actCoordGrid", "actOfflineMode"}) {
        EXPECT_TRUE(Action(name)->isEnabled()) << name << " back on the Google page";
    }
}

TEST_F(MainFormMenus, DownloadLogItemWaitsForTheLog) {
    Window();
    // The log does not exist yet; only its name goes into the settings.
    const auto log = dir_ / "state/Vantorel/log/任务.log";
    Settings().SetStrSetting(engine::StrSetting::LogFileName, log.string());
    OpenMenus();
    // The log is named but missing, so the item stays off.
    EXPECT_FALSE(Action("actViewLog")->isEnabled());
    testsupport::WriteFileBytes(log, "log\r\n");
    OpenMenus();
    // Enabled once the file exists and the menus are opened again.
    EXPECT_TRUE(Action("actViewLog")->isEnabled());
    Action("actViewLog")->trigger();
    // The trigger hands exactly that file to the opener.
    ASSERT_EQ(fakes_.opener.opened.size(), 1u);
    EXPECT_EQ(fakes_.opener.opened[0].toLocalFile(), QString::fromStdString(log.string()));
}

TEST_F(MainFormMenus, CacheWipeAsksFirst) {
    Window();
    // A file in the cache folder shows whether the wipe ran.
    const auto cached = dir_ / "cache/Vantorel/Cache/answer.json";
    testsupport::WriteFileBytes(cached, "{}");
    // No first, then Yes.
    fakes_.messages.answers = {false, true};
    Action("actDeleteIECache")->trigger();
    // Declined, so the file stays.
    EXPECT_TRUE(std::filesystem::exists(cached));
    Action("actDeleteIECache")->trigger();
    EXPECT_FALSE(std::filesystem::exists(cached));
    // One question per trigger and no other message; the first is the wipe question.
    ASSERT_EQ(fakes_.messages.shown.size(), 2u);
    EXPECT_EQ(fakes_.messages.shown[0].text, "您确定要清空地图缓存文件吗？");
}

TEST_F(MainFormMenus, SettingsFromTheMenuAndFromTheDownloadPanel) {
    // The menu command opens on the index stored before the window is made, while the panel
    // command opens on page 0.
    Settings().SetIntSetting(engine::IntSetting::SettingIndex, 3);
    Window().show();
    struct Case {
        const char* action;
        int page;
    };
    for (const Case& c : {Case{"actSettings", 3}, Case{"actDownloadSettings", 0}}) {
        SCOPED_TRACE(c.action);
        // Reset to -1 for each case, so a dialog that never appears leaves a value no page has.
        int shownPage = -1;
        // Reads the current page, then cancels so the trigger returns.
        WhenModal([&shownPage](QWidget& dialog) {
            shownPage = dialog.findChild<QListWidget*>("lstNavigation")->currentRow();
            dialog.findChild<QPushButton*>("btnCancel")->click();
        });
        Action(c.action)->trigger();
        EXPECT_EQ(shownPage, c.page);
    }
}

TEST_F(MainFormMenus, ViewSwitchesAndHelpItems) {
    Window().show();
    Action("actStatusBar")->trigger();
    // Hidden through its item.
    EXPECT_FALSE(Find<QStatusBar>("StatusBar")->isVisible());
    auto* map = Find<QWidget>("pnlMain");
    // Layout changes apply through events, so they are run before each width is read.
    QApplication::processEvents();
    const int mapWidth = map->width();
    Action("actRightPanel")->trigger();
    EXPECT_FALSE(Find<QWidget>("pnlLeft")->isVisible());
    QApplication::processEvents();
    // The map takes the room the left side gave up.
    EXPECT_GE(map->width(), mapWidth + 200);
    // Showing the left side again gives back exactly the earlier width.
    Action("actRightPanel")->trigger();
    EXPECT_TRUE(Find<QWidget>("pnlLeft")->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(map->width(), mapWidth);

    Action("actReadme")->trigger();
    Action("actWhatsNew")->trigger();
    Action("actHomePage")->trigger();
    Action("actOfflineSolution")->trigger();
    // Four help items give four opened URLs, each a local file that exists.
    ASSERT_EQ(fakes_.opener.opened.size(), 4u);
    QStringList names;
    for (const QUrl& url : fakes_.opener.opened) {
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << url.toString().toStdString();
        names << QFileInfo(url.toLocalFile()).fileName();
    }
    // The file names come in the order the items were triggered.
    EXPECT_EQ(names, (QStringList{"readme.txt", "whatsnew.txt", "README.md", "offline.html"}));
    Action("actAbout")->trigger();
    ASSERT_EQ(fakes_.messages.shown.size(), 1u);
    // About shows one message with its caption.
    EXPECT_EQ(fakes_.messages.shown[0].caption, "关于");
}

}  // namespace
}  // namespace testmainwindow
