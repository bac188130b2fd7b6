/*
 * Checks how the main window's raster tools drive the stitch dialog, its controller and the clip
 * dialog. Each test gets a temporary folder with two task files, has the stitch output folder
 * stored in the settings, and builds a RasterTools on a plain parent widget. Work is handed over
 * through ShowImageCombiner, with or without an immediate start, and then read back from widgets
 * found by object name or from the controller's State(). WaitForEnd polls until no run is alive.
 * CloseGuard and CloseStep are called the way the main window calls them when it closes.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/clip/frm_gdal_warp.h"
#include "app/clip/gdal_warp_controller.h"
#include "app/frame/raster_tools.h"
#include "app/stitch/frm_image_merge.h"
#include "app/stitch/image_merge_controller.h"
#include "app/stitch/raster_ui_support.h"
#include "app/support/fake_services.h"
#include "app/support/qt_print.h"
#include "app/widgets/colour_box.h"
#include "app/widgets/colour_table.h"
#include "app/widgets/progress_bar_ex.h"

namespace {

using rasterui::TfrmGDALWarp;
using rasterui::TfrmImageMerge;
using testrasterui::Q;

// Member order matters: dir comes first because settings, out and the tools are built from its
// path, and mainWindow comes before tools because tools keeps it as the parent. Destruction runs
// in reverse, so tools goes before the window and the settings it refers to.
class RasterToolsTest : public ::testing::Test {
  protected:
    // SetUp runs after every member is built, so the output folder already exists and is stored
    // before any dialog reads it. taskB takes the extra {6, 7} argument and its own file name so
    // that both task files can sit in one folder. The tests below find level 7 enabled only on
    // taskB.
    void SetUp() override {
        std::filesystem::create_directories(out);
        settings.SetStrSetting(engine::StrSetting::CombineImageOutPutDir, out.string());
        taskA = testrasterui::MakeTaskFile(dir.path(), testrasterui::RectangleArea());
        taskB = testrasterui::MakeTaskFile(dir.path(), testrasterui::RectangleArea(), {6, 7},
                                           "Other.zeb");
    }

    // Only call this after a hand-over has created the dialog. Controller() and WaitForEnd go
    // through here as well.
    TfrmImageMerge& Dialog() {
        EXPECT_NE(tools->ImageMerge(), nullptr);
        return *tools->ImageMerge();
    }
    rasterui::ImageMergeController& Controller() { return Dialog().Controller(); }
    // Returns false if the helper's wait runs out before the run ends. Callers wrap it in
    // ASSERT_TRUE, so a stitch that never finishes stops the test before it reads half-finished
    // state.
    bool WaitForEnd() {
        return testrasterui::WaitFor([this] { return !Controller().RunAlive(); });
    }

    testsupport::TempDir dir;
    engine::TSettings settings{testrasterui::PathsIn(dir.path())};
    testmainwindow::FakeServices fakes;
    std::filesystem::path out = dir / "out";
    std::filesystem::path taskA, taskB;
    QWidget mainWindow;
    std::unique_ptr<rasterui::RasterTools> tools = std::make_unique<rasterui::RasterTools>(
        mainWindow, settings, fakes.services, Q(dir / "tasks"));
};

TEST_F(RasterToolsTest, AutoStartHandOverOpensTheDialogOnTheTaskAndStartsIt) {
    // The true argument asks for the stitch to start right away. The output then lands in a folder
    // named after the task and its level, Task_L6.
    tools->ShowImageCombiner(Q(taskA), true);
    TfrmImageMerge& dialog = Dialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.parentWidget(), &mainWindow);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    // A hand-over also stores the task file's path as the stitch source setting.
    EXPECT_EQ(settings.GetStrSetting(engine::StrSetting::CombineImageSourceDir), taskA.string());
    EXPECT_EQ(Controller().State().projectName, Q(taskA));
    EXPECT_TRUE(Controller().RunAlive());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(dialog.findChild<QLabel*>("txtProcess")->text(), "拼接完毕.");
    EXPECT_TRUE(std::filesystem::exists(out / "Task_L6" / "Task.tif"));
}

TEST_F(RasterToolsTest, ASecondHandOverShowsTheSameDialogOnTheNewestTask) {
    tools->ShowImageCombiner(Q(taskA), false);
    TfrmImageMerge* first = tools->ImageMerge();
    ASSERT_TRUE(first->isVisible());
    EXPECT_FALSE(Controller().RunAlive());
    // Level 7 is disabled for taskA and enabled for taskB, so this flag shows which task the
    // controller has loaded.
    EXPECT_FALSE(Controller().State().zoomLevels[7].enabled);
    tools->ShowImageCombiner(Q(taskB), false);
    EXPECT_EQ(tools->ImageMerge(), first);
    EXPECT_EQ(Controller().State().projectName, Q(taskB));
    EXPECT_TRUE(Controller().State().zoomLevels[7].enabled);
    EXPECT_EQ(first->findChild<QLineEdit*>("edtProjectName")->text(), Q(taskB));
    // Closed, then handed over again: the same dialog, on the task of that hand-over.
    first->close();
    // Closing only hides the dialog. The next hand-over gets back the same pointer, and the child
    // count at the end stays at one.
    ASSERT_FALSE(first->isVisible());
    tools->ShowImageCombiner(Q(taskA), false);
    EXPECT_EQ(tools->ImageMerge(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(Controller().State().projectName, Q(taskA));
    EXPECT_FALSE(Controller().State().zoomLevels[7].enabled);
    EXPECT_EQ(mainWindow.findChildren<TfrmImageMerge*>().size(), 1);
}

// A second hand-over during a run shows the dialog again and records the new source path. It
// leaves the running project on taskA, so taskB's level 7 is never stitched.
TEST_F(RasterToolsTest, AHandOverDuringARunOnlyShowsTheDialog) {
    tools->ShowImageCombiner(Q(taskA), true);
    ASSERT_TRUE(Controller().RunAlive());
    Dialog().hide();
    tools->ShowImageCombiner(Q(taskB), true);
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Controller().State().projectName, Q(taskA));
    EXPECT_EQ(settings.GetStrSetting(engine::StrSetting::CombineImageSourceDir), taskB.string());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Controller().State().counterText, "拼接完毕.");
    EXPECT_FALSE(std::filesystem::exists(out / "Task_L7"));
    // The fake opener recorded exactly one call, which comes from the single run that took place.
    EXPECT_EQ(fakes.opener.opened.size(), 1u);
}

TEST_F(RasterToolsTest, MainWindowCloseAsksWhileAStitchRunsAndStopsItBeforeTheEnd) {
    EXPECT_TRUE(tools->CloseGuard());
    tools->ShowImageCombiner(Q(testrasterui::MakeLargeTaskFile(dir.path())), true);
    // The queued answers are used in order. The first question gets "no", so the guard refuses and
    // the stitch goes on. The second gets "yes", so the guard allows the close.
    fakes.messages.answers = {false, true};
    EXPECT_FALSE(tools->CloseGuard());
    EXPECT_EQ(fakes.messages.Texts(), QStringList{"正在拼接地图，要取消吗？"});
    EXPECT_TRUE(Controller().IsCombining());
    EXPECT_TRUE(tools->CloseGuard());
    // The missing file is checked straight after CloseStep. That check depends on CloseStep
    // returning only after the worker has ended and deleted its partial image.
    tools->CloseStep();
    // The worker has ended and taken its unfinished image with it.
    EXPECT_FALSE(std::filesystem::exists(out / "Task_L8" / "Task.tif"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Controller().State().counterText, "拼接已取消.");
}

// Requires exactly one child of type T with that object name. SCOPED_TRACE adds the name to any
// failure, so a failure inside the loops below still points to its widget.
template <typename T>
void ExpectOne(QWidget& window, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(window.findChildren<T*>(QString::fromLatin1(name)).size(), 1);
}

TEST_F(RasterToolsTest, StitchDialogWidgetsByName) {
    // Built directly, without RasterTools, so this dialog has no parent and no task loaded.
    TfrmImageMerge dialog(settings, fakes.services, Q(dir / "tasks"));
    EXPECT_EQ(dialog.objectName(), "frmImageMerge");
    EXPECT_EQ(dialog.windowTitle(), "地图拼接");
    for (const char* name : {"edtProjectName", "edtTilePath", "edtCombineImageOutPutDir",
                             "edtOffsetX", "edtOffsetY", "edtImageQuality"}) {
        ExpectOne<QLineEdit>(dialog, name);
    }
    for (const char* name :
         {"btnSelectDir3", "btn1", "btnSelectDir4", "btnOpenDir", "btnImageCombine", "btnCancel"}) {
        ExpectOne<QPushButton>(dialog, name);
    }
    for (const char* name : {"chkWriteWorldFile", "chkTransparent", "chkRectangle",
                             "chkForceShutDownWindows", "chkOffsetMap"}) {
        ExpectOne<QCheckBox>(dialog, name);
    }
    for (const char* name : {"cbbImageType", "cbbCompressNames", "cbbLevels"}) {
        ExpectOne<QComboBox>(dialog, name);
    }
    for (const char* name : {"lbl1", "lbl2", "lbl3", "lblFileName", "txtProcess"}) {
        ExpectOne<QLabel>(dialog, name);
    }
    ExpectOne<QListWidget>(dialog, "chkZoomLevels");
    ExpectOne<rasterui::ColourBox>(dialog, "ColorBox");
    ExpectOne<app::TProgressBar>(dialog, "ProgressBar");
    ExpectOne<QAction>(dialog, "actImageCombine");
    ExpectOne<QAction>(dialog, "actOpenOutPutDir");

    auto* levels = dialog.findChild<QListWidget*>("chkZoomLevels");
    // 22 entries, for levels 0 to 21.
    ASSERT_EQ(levels->count(), 22);
    EXPECT_EQ(levels->item(21)->text(), "21");
    auto* types = dialog.findChild<QComboBox*>("cbbImageType");
    ASSERT_EQ(types->count(), 9);
    EXPECT_EQ(types->itemText(8), "导出 AcrGIS Server 缓存瓦片");
    EXPECT_EQ(dialog.findChild<QComboBox*>("cbbCompressNames")->itemText(1), "LZW无损压缩");
    auto* colours = dialog.findChild<rasterui::ColourBox*>("ColorBox");
    // 18 entries: index 0 is the custom-colour entry, followed by 17 named colours.
    ASSERT_EQ(colours->count(), 18);
    EXPECT_EQ(colours->itemText(0), "自定义...");
    EXPECT_EQ(colours->itemText(17), "天蓝色");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("chkOffsetMap")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("chkTransparent")->isHidden());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("btnCancel")->isHidden());
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnCancel")->text(), "取消(&C)");
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnImageCombine")->text(), "开始");
}

TEST_F(RasterToolsTest, StitchDialogFollowsItsController) {
    tools->ShowImageCombiner(Q(taskB), false);
    TfrmImageMerge& dialog = Dialog();
    auto* levels = dialog.findChild<QListWidget*>("chkZoomLevels");
    EXPECT_TRUE(levels->item(7)->flags().testFlag(Qt::ItemIsEnabled));
    EXPECT_FALSE(levels->item(8)->flags().testFlag(Qt::ItemIsEnabled));
    // Unchecking the list item reaches the controller's state at once, with no apply step.
    levels->item(7)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Controller().State().zoomLevels[7].checked);

    auto* types = dialog.findChild<QComboBox*>("cbbImageType");
    // Image type 4 disables the compression, colour and quality fields. Index 3 is selected again
    // afterwards so the run below uses a type whose quality field is enabled.
    types->setCurrentIndex(4);
    EXPECT_FALSE(dialog.findChild<QComboBox*>("cbbCompressNames")->isEnabled());
    EXPECT_FALSE(dialog.findChild<rasterui::ColourBox*>("ColorBox")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("edtImageQuality")->isEnabled());
    types->setCurrentIndex(3);

    auto* quality = dialog.findChild<QLineEdit*>("edtImageQuality");
    quality->setText(QString());
    quality->setFocus();
    // insert on a focused line edit emits textEdited, while setText would not. The controller
    // answers the typed "0" by rewriting the field to 30 and moving the level combo to match.
    quality->insert("0");  // typed: textEdited
    EXPECT_EQ(quality->text(), "30");
    EXPECT_EQ(dialog.findChild<QComboBox*>("cbbLevels")->currentText(), "低");

    dialog.findChild<QPushButton*>("btnImageCombine")->click();
    // isVisibleTo the dialog compares the two buttons within the dialog, whether or not the dialog
    // itself is on screen.
    EXPECT_TRUE(dialog.findChild<QPushButton*>("btnCancel")->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btnImageCombine")->isVisibleTo(&dialog));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(dialog.findChild<QLabel*>("txtProcess")->text(), "拼接完毕.");
    EXPECT_TRUE(dialog.findChild<QPushButton*>("btnImageCombine")->isEnabled());
    // Level 7 was unchecked above, so the run writes no Task_L7 folder.
    EXPECT_FALSE(std::filesystem::exists(out / "Task_L7"));
}

TEST_F(RasterToolsTest, ClipDialogWidgetsByName) {
    tools->ShowGDALWarp();
    TfrmGDALWarp* dialog = tools->GDALWarp();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &mainWindow);
    EXPECT_EQ(dialog->objectName(), "frmGDALWarp");
    EXPECT_EQ(dialog->windowTitle(), "地图裁剪");
    ExpectOne<QLineEdit>(*dialog, "edtImage");
    ExpectOne<QLineEdit>(*dialog, "edtCutline");
    ExpectOne<QPushButton>(*dialog, "btnSelectDir");
    ExpectOne<QPushButton>(*dialog, "btn1");
    ExpectOne<QPushButton>(*dialog, "btnClip");
    ExpectOne<QLabel>(*dialog, "lbl1");
    ExpectOne<rasterui::ColourBox>(*dialog, "ColorBox");
    ExpectOne<QCheckBox>(*dialog, "chkTransparent");
    ExpectOne<QPlainTextEdit>(*dialog, "mmoLog");
    auto* transparent = dialog->findChild<QCheckBox*>("chkTransparent");
    auto* colours = dialog->findChild<rasterui::ColourBox*>("ColorBox");
    // The clip dialog starts with transparency checked and the colour box disabled. One click
    // reverses both and reaches the controller.
    EXPECT_TRUE(transparent->isChecked());
    EXPECT_FALSE(colours->isEnabled());
    EXPECT_EQ(colours->count(), 18);
    transparent->click();
    EXPECT_TRUE(colours->isEnabled());
    EXPECT_FALSE(dialog->Controller().Transparent());
    // A second ShowGDALWarp reuses the existing clip dialog.
    tools->ShowGDALWarp();
    EXPECT_EQ(tools->GDALWarp(), dialog);
}

// The program's close ends a running clip's own tool and removes its temporary output, but it
// does not store the colour the clip dialog showed: the colour a later stitch start stored is
// the one the next stitch dialog shows.
TEST_F(RasterToolsTest, ProgramCloseEndsTheClipAndKeepsTheStitchColour) {
    const engine::TColor purple = rasterui::RgbColour(128, 0, 128);
    const engine::TColor red = rasterui::RgbColour(255, 0, 0);
    // The stored no-data value seeds the clip controller's colour, as the first check on the clip
    // shows.
    settings.SetIntSetting(engine::IntSetting::NoDataValue, purple);
    // Writes its output (the last argument) and keeps running.
    const auto tool = dir / "slow tool";
    // The loop leaves the last argument in out. exec then replaces the shell with sleep, so the
    // process the tools started keeps running and ending it ends the sleep.
    testsupport::WriteFileBytes(
        tool, "#!/bin/sh\nfor a; do out=$a; done; echo partial > \"$out\"; exec sleep 30\n");
    // owner_all includes the execute bit that the script needs to run.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    const auto temp = dir / "clip-temp";
    std::filesystem::create_directories(temp);
    testsupport::WriteFileBytes(dir / "map.tif", "not read by the stand-in tool");
    rasterui::RasterTools closing(mainWindow, settings, fakes.services, Q(dir / "tasks"),
                                  rasterui::ClipTools{Q(tool), "gdal_translate", {}, Q(temp)});

    closing.ShowGDALWarp();
    rasterui::GdalWarpController& clip = closing.GDALWarp()->Controller();
    EXPECT_EQ(clip.Colour(), purple);
    clip.SetImage(Q(dir / "map.tif"));
    clip.SetCutline("cut.json");
    clip.Clip();
    ASSERT_TRUE(clip.Running());
    // Waits until the script has written its partial output, so that the close has something to
    // remove.
    ASSERT_TRUE(testrasterui::WaitFor([&] { return !std::filesystem::is_empty(temp); }));

    closing.ShowImageCombiner(Q(taskA), false);
    rasterui::ImageMergeController& stitch = closing.ImageMerge()->Controller();
    stitch.SetColour(red);
    stitch.Start();
    ASSERT_TRUE(testrasterui::WaitFor([&] { return !stitch.RunAlive(); }));
    // Starting the stitch stored its red colour as the no-data value.
    ASSERT_EQ(settings.GetIntSetting(engine::IntSetting::NoDataValue), red);

    // After CloseStep, red must still be stored, so the clip's purple is never written back.
    closing.CloseStep();
    EXPECT_FALSE(clip.Running());
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the unfinished crop is removed";
    EXPECT_EQ(settings.GetIntSetting(engine::IntSetting::NoDataValue), red);
    EXPECT_EQ(clip.Colour(), purple) << "the clip dialog is left as it was";
}

}  // namespace
