// The window's creation: the first start without a settings file, damaged settings and task
// files, the stored level selection and layer.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QWidget>
#include <string>

#include "app/frame/application.h"
#include "app/frame/real_services.h"
#include "app/services/exception_log.h"
#include "app/support/dialog_driver.h"
#include "app/support/qt_print.h"
#include "app/widgets/application_title.h"
#include "engine/core/utilities.h"
#include "engine/log/logger.h"
#include "engine/tasks/profiles.h"
#include "main_form_fixture.h"

namespace testmainwindow {
namespace {

using MainFormStartupTest = MainFormFixture;

// Collects the row indices of ticked items in the level list; since row i reads i, each index is a
// zoom level. With enabledOnly, ticked rows outside the layer's range are left out.
QList<int> Ticked(QListWidget* list, bool enabledOnly = false) {
    QList<int> levels;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->checkState() == Qt::Checked &&
            (!enabledOnly || (item->flags() & Qt::ItemIsEnabled)))
            levels << i;
    }
    return levels;
}

// A start with no settings file falls back to layer 3, the Google road map: no level ticked, all
// 22 levels enabled, the POI panel shown and its action checked.
TEST_F(MainFormStartupTest, FirstStartWithoutSettingsFile) {
    ASSERT_FALSE(std::filesystem::exists(Paths().configFile));
    Window();
    EXPECT_EQ(fakes_.page.mapType, engine::TMapType::mtGoogleRoadMap);
    auto* list = Find<QListWidget>("chkZoomLevels");
    ASSERT_EQ(list->count(), 22);
    EXPECT_TRUE(Ticked(list).isEmpty());
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(list->item(i)->text(), QString::number(i));
        EXPECT_TRUE(list->item(i)->flags() & Qt::ItemIsEnabled) << i;  // layer 3: 0 to 21
    }
    EXPECT_FALSE(Find<QWidget>("pnlPOI")->isHidden());
    EXPECT_TRUE(Find<QAction>("actPOISearch")->isChecked());
    // If the layer item is missing, the failure message gives how many children the layer menu was
    // built with.
    ASSERT_NE(Find<QAction>("mniMapType3"), nullptr)
        << Find<QMenu>("mniLayerMenu")->findChildren<QObject*>().size();
    EXPECT_TRUE(Find<QAction>("mniMapType3")->isChecked());
    EXPECT_TRUE(Window().windowTitle().endsWith(" - 谷歌地图-街道图"));
    EXPECT_FALSE(Find<QAction>("actBigFontMode")->isEnabled());
    EXPECT_TRUE(Window().Initialized());
}

// The application's title carries the program's major and minor version once the window is
// built; the plain box (a GPS port that cannot be opened) has it as its caption.
TEST_F(MainFormStartupTest, TheApplicationTitleCarriesTheVersionIntoThePlainBox) {
    app::SetApplicationTitle(QStringLiteral("Vantorel "));
    // Building the window appends the executable's major and minor file version to the title set
    // before it, so a file version of 3.7 gives "Vantorel 3.7".
    Window();
    const engine::FileVersion version =
        engine::ReadFileVersion(QCoreApplication::applicationFilePath().toStdString());
    const QString title = QStringLiteral("Vantorel %1.%2").arg(version.major).arg(version.minor);
    EXPECT_EQ(app::ApplicationTitle(), title);
    EXPECT_TRUE(Window().windowTitle().startsWith(title)) << Window().windowTitle().toStdString();

    QString caption;
    // The handler is set up before ShowPlain. It records the dialog's caption and closes the
    // dialog so that the call can return.
    WhenModal([&](QWidget& dialog) {
        caption = dialog.windowTitle();
        dialog.close();
    });
    app::DialogMessages().ShowPlain(QStringLiteral("无法打开串口！"));
    EXPECT_EQ(caption, title);
}

TEST_F(MainFormStartupTest, StoredLayerAndLevelsAreShownWithinTheLayersRange) {
    // Layer 40 enables a narrower range of levels than layer 3, so the stored selection is cut
    // down to that range.
    Settings().SetIntSetting(engine::IntSetting::MapTypeIndex, 40);
    Settings().SetStrSetting(engine::StrSetting::SelectedZoomLevels, "2,10,12,18");
    Settings().SetBoolSetting(engine::BoolSetting::ShowPOISearchBar, false);
    Window();
    EXPECT_EQ(fakes_.page.mapType, static_cast<engine::TMapType>(40));
    // "2,10,12,18" on layer 40 gives {10, 12}: 2 lies below the layer's first enabled level and 18
    // past its last. They are unticked, not merely disabled.
    EXPECT_EQ(Ticked(Find<QListWidget>("chkZoomLevels")), QList<int>({10, 12}));
    EXPECT_TRUE(Find<QWidget>("pnlPOI")->isHidden());
    EXPECT_FALSE(Find<QAction>("actPOISearch")->isChecked());
    EXPECT_TRUE(Find<QAction>("mniMapType40")->isChecked());
}

TEST_F(MainFormStartupTest, DamagedSettingsAndTaskFilesDoNotStopTheStart) {
    using namespace std::string_literals;  // the bytes hold NULs: the literal's own length
    testsupport::WriteFileBytes(Paths().configFile,
                                "\xff\xfe[Main\r\nMapTypeIndex=\x01\x02\r\n\0\0garbage"s);
    testsupport::WriteFileBytes(dir_ / "Profiles" / "坏任务.zeb", "\x00\xff\x13"s);
    // Set after the damaged file is written, so the start reads 99. It rejects 99, falls back to 3
    // and stores 3, as the next two checks show.
    Settings().SetIntSetting(engine::IntSetting::MapTypeIndex, 99);
    Window();
    EXPECT_EQ(fakes_.page.mapType, engine::TMapType::mtGoogleRoadMap);
    EXPECT_EQ(Settings().GetIntSetting(engine::IntSetting::MapTypeIndex), 3);
    // Gathers every item text of the task box.
    const QStringList tasks = [this] {
        QStringList rows;
        auto* combo = Find<QComboBox>("cbbProfile");
        for (int i = 0; i < combo->count(); ++i)
            rows << combo->itemText(i);
        return rows;
    }();
    // The damaged task file is still listed, by its file name without the extension.
    EXPECT_EQ(tasks, QStringList{"坏任务"});
    // The program's log names the value that was not used.
    QFile log(QString::fromStdString(engine::DefaultLogFileName().string()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The rejected value and the allowed range appear in the program's log.
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("MapTypeIndex 99 is outside 0..48"));
}

TEST_F(MainFormStartupTest, MapMenuSwitchesTheLayerAndItsLevels) {
    Settings().SetStrSetting(engine::StrSetting::SelectedZoomLevels, "2,10");
    Window();
    Find<QAction>("mniMapType40")->trigger();
    // The fake page answers the calls the switch made, so the window's follow-up to the layer
    // change has run before the checks.
    fakes_.page.AnswerAll();
    EXPECT_EQ(fakes_.page.mapType, static_cast<engine::TMapType>(40));
    EXPECT_TRUE(Find<QAction>("mniMapType40")->isChecked());
    EXPECT_FALSE(Find<QAction>("mniMapType3")->isChecked());
    // The family submenus are checked along with the item: the other-maps submenu is checked and
    // the Google one unchecked.
    EXPECT_TRUE(Find<QMenu>("mniMapOther")->menuAction()->isChecked());
    EXPECT_FALSE(Find<QMenu>("mniMapGoogle")->menuAction()->isChecked());
    EXPECT_TRUE(Window().windowTitle().endsWith(" - 其他地图-英国1919-47"));
    auto* list = Find<QListWidget>("chkZoomLevels");
    // On layer 40, level 3 is disabled and level 4 enabled; the stored 2 therefore shows unticked.
    EXPECT_FALSE(list->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(list->item(4)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(Ticked(list), QList<int>{10});
    // Back to a layer of all levels: the stored selection comes back within its range.
    Find<QAction>("mniMapType3")->trigger();
    EXPECT_EQ(Ticked(list), QList<int>({2, 10}));
}

// Each menu item follows its action: enabled state, check state and triggering pass across, while
// the texts may differ, as the full-view pair shows.
TEST_F(MainFormStartupTest, MenuItemsStandingForActionsFollowThem) {
    auto* grid = Find<QAction>("actCoordGrid");
    auto* item = Find<QAction>("mniCoordGrid");
    grid->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    grid->setEnabled(true);
    EXPECT_TRUE(item->isEnabled());
    int runs = 0;
    QObject::connect(grid, &QAction::triggered, [&runs] { ++runs; });
    // Triggering the item fires the action's triggered signal exactly once and checks both.
    item->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(grid->isChecked());
    EXPECT_TRUE(item->isChecked());
    grid->setChecked(false);
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(Find<QAction>("mniFullView")->text(), "中国全图");
    EXPECT_EQ(Find<QAction>("actFullView")->text(), "恢复全图");
}

TEST_F(MainFormStartupTest, AnExceptionOfAnEventHandlerIsLoggedAndTheLoopGoesOn) {
    // DeliverLogged returns the handler's own result, or false when it throws. Both a
    // std::exception's message and a thrown non-exception are logged.
    EXPECT_TRUE(app::DeliverLogged([] { return true; }));
    EXPECT_FALSE(app::DeliverLogged([]() -> bool { throw std::runtime_error("列表越界"); }));
    EXPECT_FALSE(app::DeliverLogged([]() -> bool { throw 42; }));
    const QString log = QString::fromStdString(testsupport::ReadFileBytes(app::ExceptionLogFile()));
    // Log entries end in CRLF.
    EXPECT_TRUE(log.contains("列表越界\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("unknown exception"));
}

TEST_F(MainFormStartupTest, QtWarningsReachTheExceptionLogBesideTheExceptions) {
    // The returned handler is put back right after the two messages, so later Qt messages don't go
    // to the exception log.
    const QtMessageHandler previous = app::InstallQtMessageLog();
    qDebug("debug lines stay out");
    qWarning("页面 warning");
    qInstallMessageHandler(previous);
    app::DeliverLogged([]() -> bool { throw std::runtime_error("after the warning"); });
    const QStringList lines =
        QString::fromStdString(testsupport::ReadFileBytes(app::ExceptionLogFile()))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Exactly two lines proves that the qDebug line was not written and that the warning and the
    // exception share one file, in order.
    ASSERT_EQ(lines.size(), 2);
    // Every entry starts with a timestamp to the millisecond followed by "; ".
    const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}; )");
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("; Qt default: 页面 warning")) << lines[0].toStdString();
    EXPECT_TRUE(stamp.match(lines[1]).hasMatch());
    EXPECT_TRUE(lines[1].endsWith("; after the warning"));
}

}  // namespace
}  // namespace testmainwindow
