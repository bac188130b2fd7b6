// The marker windows: their widgets by name, the editor's buttons and its close path, the
// keyboard in the editor when it opens and after its questions, the list over the POI panel's
// rectangle.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <functional>

#include <gtest/gtest.h>

#include "app/frame/real_services.h"
#include "app/markers/frm_marker_edit.h"
#include "app/markers/frm_markers.h"
#include "app/markers/marker_windows.h"
#include "app/markers/markers_controller.h"
#include "app/page/page_scripts.h"
#include "app/support/dialog_driver.h"
#include "app/support/fake_services.h"
#include "app/support/qt_print.h"
#include "support/temp_dir.h"

namespace {

using app::TfrmMarkerEdit;
using app::TfrmMarkers;
using testmainwindow::BecomesActive;

// Members are built in declaration order and destroyed in reverse. dir_ and fake_ come first
// because the controller's initializer takes both. controller_ is declared before main_, so it is
// destroyed after main_.
class MarkerWindowsTest : public ::testing::Test {
  protected:
    // Gives each test its own directory, so the controller's store starts with no markers. The
    // tests rely on this when they expect exactly one record after one save.
    testsupport::TempDir dir_;
    // Its messages record every text shown and hand back the queued answers in order. Its page
    // records every script sent, and the tests compare those scripts as whole lists.
    testmainwindow::FakeServices fake_;
    app::MarkersController controller_{fake_.services, dir_ / "markers"};
    QMainWindow main_;  // goes first, with the windows over the controller
    // Made after main_, which it is given; the first test checks that the editor's parent widget
    // is main_.
    app::MarkerWindows* windows_ = new app::MarkerWindows(controller_, &main_);
};

// Finds a descendant by object name. A miss is recorded as a non-fatal failure that carries the
// name and returns nullptr, so callers that go on to use the widget assert on it first.
template <typename T>
T* Named(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QLatin1String(name));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
    // void.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A click on the map leaves the main window active.
[[nodiscard]] bool ClickOnTheMap(QMainWindow& main) {
    // activateWindow only asks for activation, and the result of BecomesActive is handed back.
    // Since nodiscard draws a warning when that result is ignored, every caller wraps it in an
    // ASSERT.
    main.activateWindow();
    return BecomesActive(&main);
}

TEST_F(MarkerWindowsTest, TheEditorOpensForAPageMarkerAndSavesIt) {
    // The final true marks a new marker, which picks the caption checked below. The coordinates
    // come back with eight decimals, so 32.5 shows as 32.50000000.
    controller_.OnMarkerCompleted("42", 32.5, 107.25, QStringLiteral("我的标记 1"), "", true);
    TfrmMarkerEdit* editor = windows_->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), &main_);
    EXPECT_TRUE(editor->windowFlags() & Qt::Tool);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("新增标记"));
    auto* title = Named<QLineEdit>(*editor, "edtTitle");
    auto* lat = Named<QLineEdit>(*editor, "edtLatitude");
    auto* lng = Named<QLineEdit>(*editor, "edtLongitude");
    auto* content = Named<QPlainTextEdit>(*editor, "mmoContent");
    // Checked only for presence: a missing widget is already a failure through Named, and the
    // pointers are not needed.
    Named<QLabel>(*editor, "lblContent");
    Named<QPushButton>(*editor, "btnDelete");
    Named<QPushButton>(*editor, "btnClose");
    auto* save = Named<QPushButton>(*editor, "btnSave");
    // Stops the test before any of the five pointers is dereferenced if a lookup failed.
    ASSERT_TRUE(title && lat && lng && content && save);
    EXPECT_EQ(title->text(), QStringLiteral("我的标记 1"));
    EXPECT_EQ(lat->text(), "32.50000000");
    EXPECT_EQ(lng->text(), "107.25000000");

    // A note longer than its column is cut while typing.
    content->setPlainText(QString(250, u'x'));
    EXPECT_EQ(content->toPlainText().size(), 200);

    // An empty name is refused. The one message appears, the editor stays open and nothing reaches
    // the store.
    title->clear();
    save->click();
    EXPECT_EQ(fake_.messages.Texts(), QStringList{QStringLiteral("标注名称不能为空！")});
    EXPECT_TRUE(editor->isVisible());

    title->setText(QStringLiteral("水库"));
    save->click();
    EXPECT_FALSE(editor->isVisible());
    // One record, not two, so the refused first click added nothing.
    ASSERT_EQ(controller_.Store().RecordCount(), 1);
    EXPECT_EQ(controller_.Store().Records()[0].name, QStringLiteral("水库"));
    EXPECT_EQ(controller_.Store().Records()[0].content, QString(200, u'x'));

    // The same window serves the next marker.
    controller_.OnMarkerCompleted("42", 32.5, 107.25, QStringLiteral("水库"), "", false);
    EXPECT_EQ(windows_->Editor(), editor);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("编辑标记"));
}

TEST_F(MarkerWindowsTest, ClosingTheEditorOfAnUnsavedMarkerAsksFirst) {
    controller_.OnMarkerCompleted("42", 32.5, 107.25, QStringLiteral("我的标记 1"), "", true);
    TfrmMarkerEdit* editor = windows_->Editor();
    // Answers are used in order: No for the question Esc raises, then Yes for the one from the
    // Close button. Two messages shown proves each close path asked exactly once.
    fake_.messages.answers = {false, true};
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(editor->isVisible()) << "No must keep the editor open";
    Named<QPushButton>(*editor, "btnClose")->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(fake_.messages.shown.size(), 2u);
    // The whole list is this one script, so neither opening the editor nor the declined close sent
    // anything to the page.
    EXPECT_EQ(fake_.page.scripts, QStringList{"deleteTempPOIMarkers();"});
}

TEST_F(MarkerWindowsTest, TheEditorTakesTheKeyboardWithTheNameSelectedForEveryMarker) {
    // Stores marker 100 before anything opens, so the third step finds a stored marker and the
    // final save rewrites it instead of adding one.
    controller_.MarkerEdit({100, QStringLiteral("水库"), 0, 31, 111, {}, false}, app::moEdit);
    // Drops whatever storing marker 100 sent, so the list compared after the loop holds only what
    // the steps caused.
    fake_.page.scripts.clear();
    // Activation and keyboard focus are only checked on shown windows, hence main_ is shown before
    // the steps.
    main_.show();
    struct Step {
        const char* what;
        const char* id;
        QString name;
        bool isNew;
        QString caption;
    };
    const Step steps[] = {
        {"a new marker", "41", QStringLiteral("我的标记 1"), true, QStringLiteral("新增标记")},
        {"a second new marker while the editor is open", "42", QStringLiteral("我的标记 2"), true,
         QStringLiteral("新增标记")},
        {"a stored marker clicked while the editor is open", "100", QStringLiteral("水库"), false,
         QStringLiteral("编辑标记")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Each step first gives activation back to the main window. The editor must then take it
        // again, even in the second and third steps where it is already open.
        ASSERT_TRUE(ClickOnTheMap(main_));
        controller_.OnMarkerCompleted(step.id, 31, 111, step.name, "", step.isNew);
        TfrmMarkerEdit* editor = windows_->Editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(BecomesActive(editor));
        EXPECT_EQ(editor->windowTitle(), step.caption);
        // Focus on the title with its whole text selected means typing replaces the proposed name,
        // which the last part of the test relies on.
        EXPECT_EQ(QApplication::focusWidget(), editor->edtTitle);
        EXPECT_EQ(editor->edtTitle->selectedText(), step.name);
    }
    // The unsaved new markers did not stay behind when the editor took the next one.
    EXPECT_EQ(fake_.page.scripts, QStringList({app::pagescript::DeletePOIMarker(41),
                                               app::pagescript::DeletePOIMarker(42)}));

    // A name typed at once replaces the one proposed, and Return saves it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dam"));
    // The typed name replaced the selected one, and Return saves. The store still holds one record
    // named Dam, so the save rewrote marker 100 and neither new marker 41 nor 42 was stored.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(windows_->Editor()->isVisible());
    ASSERT_EQ(controller_.Store().RecordCount(), 1);
    EXPECT_EQ(controller_.Store().Records()[0].name, QStringLiteral("Dam"));
}

// The editor over the program's own message dialogs.
class MarkerQuestionsTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir_;
    testmainwindow::FakeServices fake_;
    // The program's own dialog-based messages replace the recording ones. Questions here are
    // therefore real modal dialogs, answered through WhenModal.
    app::DialogMessages messages_;
    // Every other service is taken from fake_. Both fake_ and messages_ are declared above, so
    // they exist before services_ takes them.
    app::Services services_{messages_,         fake_.fileDialogs, fake_.opener, fake_.clock,
                            fake_.processExit, fake_.powerOff,    fake_.page,   fake_.pageWait};
    app::MarkersController controller_{services_, dir_ / "markers"};
    QMainWindow main_;
    app::MarkerWindows* windows_ = new app::MarkerWindows(controller_, &main_);
};

TEST_F(MarkerQuestionsTest, AQuestionOrMessageOfTheEditorGivesItTheKeyboardBack) {
    using testmainwindow::KeyTarget;
    controller_.MarkerEdit({100, QStringLiteral("水库"), 0, 31, 111, {}, false}, app::moEdit);
    main_.show();
    // The three answers act on the dialog: Esc and Return go to whatever widget KeyTarget picks,
    // and clickNo presses the button named No.
    const auto pressEsc = [](QWidget& w) { QTest::keyClick(&KeyTarget(w), Qt::Key_Escape); };
    const auto pressReturn = [](QWidget& w) { QTest::keyClick(&KeyTarget(w), Qt::Key_Return); };
    const auto clickNo = [](QWidget& w) { Named<QPushButton>(w, "No")->click(); };
    struct Case {
        const char* what;
        const char* id;
        bool isNew;
        // ask performs the editor action that raises the dialog; answer then runs on that dialog.
        std::function<void(TfrmMarkerEdit&)> ask;
        std::function<void(QWidget&)> answer;
        QString text;
    };
    // Three cases reopen new marker 41 and one reopens stored marker 100. Every answer declines or
    // only acknowledges, so nothing is closed, deleted or saved.
    const std::vector<Case> cases = {
        {"closing an unsaved marker, No by Esc", "41", true,
         [](TfrmMarkerEdit& e) { QTest::keyClick(&e, Qt::Key_Escape); }, pressEsc,
         QStringLiteral("\"我的标记 1\"未保存，是否要关闭?")},
        {"closing an unsaved marker, No by its button", "41", true,
         [](TfrmMarkerEdit& e) { e.btnClose->click(); }, clickNo,
         QStringLiteral("\"我的标记 1\"未保存，是否要关闭?")},
        {"deleting a stored marker, No", "100", false,
         [](TfrmMarkerEdit& e) { e.btnDelete->click(); }, clickNo,
         QStringLiteral("确定要删除“水库”吗？")},
        {"saving without a name, OK", "41", true,
         [](TfrmMarkerEdit& e) {
             e.edtTitle->clear();
             e.btnSave->click();
         },
         pressReturn, QStringLiteral("标注名称不能为空！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an active main window and reopens the editor, so the check that
        // the keyboard comes back does not lean on the previous case.
        ASSERT_TRUE(ClickOnTheMap(main_));
        controller_.OnMarkerCompleted(
            c.id, 31, 111, c.isNew ? QStringLiteral("我的标记 1") : QStringLiteral("水库"), "",
            c.isNew);
        TfrmMarkerEdit* editor = windows_->Editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(BecomesActive(editor));

        // Filled in by the handler registered just below, which reads the dialog's parent and its
        // label named Message before answering. The handler is in place before c.ask raises the
        // dialog.
        QWidget* owner = nullptr;
        QString text;
        testmainwindow::WhenModal([&](QWidget& dialog) {
            owner = dialog.parentWidget();
            text = Named<QLabel>(dialog, "Message")->text();
            c.answer(dialog);
        });
        c.ask(*editor);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(owner, editor) << "the dialog belongs to the window it was asked from";
        // After the answer no modal dialog is left, and the editor is still open, active and
        // focused on its title field.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(BecomesActive(editor));
        EXPECT_EQ(QApplication::focusWidget(), editor->edtTitle);
    }
    // Only marker 100 remains: the declined delete kept it, and none of the cases on marker 41
    // stored anything.
    EXPECT_EQ(controller_.Store().RecordCount(), 1);
}

TEST_F(MarkerWindowsTest, TheListLiesOverThePanelAndDeletesFromItsMenu) {
    // Marker 1 has a note and marker 2 has none; both are stored before the list is first shown.
    controller_.MarkerEdit({1, QStringLiteral("甲"), 0, 31, 111, QStringLiteral("备注一"), false},
                           app::moEdit);
    controller_.MarkerEdit({2, QStringLiteral("乙"), 0, 32, 112, {}, false}, app::moEdit);
    main_.resize(800, 600);
    // The rectangle given becomes the list's geometry unchanged, as a child of main_.
    TfrmMarkers* list = windows_->ShowList(QRect(590, 40, 206, 365));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), &main_);
    EXPECT_EQ(list->geometry(), QRect(590, 40, 206, 365));
    // PlaceList moves the list already shown to a new rectangle.
    windows_->PlaceList(QRect(500, 30, 200, 300));
    EXPECT_EQ(list->geometry(), QRect(500, 30, 200, 300));
    // A second ShowList hands back the existing list instead of making another.
    EXPECT_EQ(windows_->ShowList(QRect(0, 0, 10, 10)), list);

    auto* view = Named<QTreeView>(*list, "lvMarkers");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 2);
    // Row 0, column 1 shows the note of marker 1, so notes sit in the second column.
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), QStringLiteral("备注一"));
    Named<QMenu>(*list, "pm1");
    // These three items exist but are disabled.
    EXPECT_FALSE(Named<QAction>(*list, "mniExport")->isEnabled());
    EXPECT_FALSE(Named<QAction>(*list, "mniUpLoad")->isEnabled());
    EXPECT_FALSE(Named<QAction>(*list, "mniDownload")->isEnabled());

    const QModelIndex second = view->model()->index(1, 0);
    // The row is made current and then clicked at its centre; the click makes marker 2 the
    // controller's list marker.
    view->setCurrentIndex(second);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
    EXPECT_EQ(controller_.List().Marker().id, 2);
    // One Yes for the delete question.
    fake_.messages.answers = {true};
    Named<QAction>(*list, "mniDelete")->trigger();
    // Lets posted events run so the view has caught up with the deletion before its rows are
    // counted.
    QCoreApplication::processEvents();
    // Marker 2 is gone from both the store and the view.
    EXPECT_EQ(controller_.Store().RecordCount(), 1);
    EXPECT_EQ(view->model()->rowCount(), 1);
}

}  // namespace
