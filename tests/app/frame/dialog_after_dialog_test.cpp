// A message that follows a file dialog or another message at once belongs to the window that
// asked, also in the moment after the first dialog closed and before the window manager has
// activated that window again, and gives it the keyboard back.
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

#include "app/frame/real_services.h"
#include "app/support/dialog_driver.h"
#include "app/widgets/keyboard_history.h"

namespace {

using testmainwindow::BecomesActive;
using testmainwindow::WhenModal;

// The main window and a tool window over it (as the stitch dialog is), with the services as
// the program makes them.
class DialogAfterDialogTest : public ::testing::Test {
  protected:
    DialogAfterDialogTest() {
        main_.resize(400, 300);
        tool_->resize(200, 150);
    }

    // Runs `first` from the tool window, then `second` in the moment no window is active, and
    // returns the windows that owned the two dialogs.
    std::pair<QWidget*, QWidget*> AskTwice(const std::function<void()>& first,
                                           const std::function<void()>& second) {
        QWidget* firstOwner = nullptr;
        QWidget* secondOwner = nullptr;
        WhenModal([&](QWidget& dialog) {
            firstOwner = dialog.parentWidget();
            dialog.close();
        });
        first();
        // The window manager has not yet made the tool window active again.
        QApplication::setActiveWindow(nullptr);
        WhenModal([&](QWidget& dialog) {
            secondOwner = dialog.parentWidget();
            dialog.close();
        });
        second();
        return {firstOwner, secondOwner};
    }

  public:
    app::KeyboardHistory history_;  // watching before any window shows
    QMainWindow main_;
    QDialog* tool_ = new QDialog(&main_, Qt::Tool);
    app::DialogMessages messages_{&main_, &history_};
    app::QtFileDialogs files_{&main_, &history_};
};

TEST_F(DialogAfterDialogTest, TheSecondDialogBelongsToTheAskingWindowWhichGetsTheKeyboardBack) {
    struct Case {
        const char* name;
        std::function<void(DialogAfterDialogTest&)> first;
    };
    const Case cases[] = {
        {"folder dialog cancelled",
         [](DialogAfterDialogTest& t) {
             EXPECT_TRUE(t.files_.SelectFolder(QStringLiteral("输出目录"), QString()).isEmpty());
         }},
        {"open dialog cancelled",
         [](DialogAfterDialogTest& t) {
             int index = 1;
             EXPECT_TRUE(t.files_
                             .OpenFileName(QStringLiteral("打开任务文件"), QString(),
                                           QStringLiteral("任务文件|*.ini"), index)
                             .isEmpty());
         }},
        {"question answered",
         [](DialogAfterDialogTest& t) {
             EXPECT_FALSE(
                 t.messages_.AskYesNo(QStringLiteral("正在拼接地图，要取消吗？"), QString()));
         }},
    };
    main_.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool_->show();
        tool_->activateWindow();
        ASSERT_TRUE(BecomesActive(tool_));
        const auto [firstOwner, secondOwner] =
            AskTwice([&] { c.first(*this); },
                     [&] { messages_.ShowInfo(QStringLiteral("请选择一个目录。"), QString()); });
        EXPECT_EQ(firstOwner, tool_);
        EXPECT_EQ(secondOwner, tool_) << "not the main window while activation is on its way";
        EXPECT_TRUE(BecomesActive(tool_));
    }
}

TEST_F(DialogAfterDialogTest,
       AfterTheUserWentToAnotherProgramTheLastWindowOwnsItWithoutTheKeyboard) {
    main_.show();
    tool_->show();
    tool_->activateWindow();
    ASSERT_TRUE(BecomesActive(tool_));
    QApplication::setActiveWindow(nullptr);  // the user works in another program
    QWidget* owner = nullptr;
    WhenModal([&](QWidget& dialog) {
        owner = dialog.parentWidget();
        dialog.close();
    });
    messages_.ShowWarning(QStringLiteral("拼接完毕."), QString());
    EXPECT_EQ(owner, tool_) << "the window the user worked in last";
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), nullptr) << "the keyboard is not taken from elsewhere";

    // A closed window never owns a dialog: the one before it does.
    tool_->hide();
    WhenModal([&](QWidget& dialog) {
        owner = dialog.parentWidget();
        dialog.close();
    });
    messages_.ShowWarning(QStringLiteral("拼接完毕."), QString());
    EXPECT_EQ(owner, &main_);
}

}  // namespace
