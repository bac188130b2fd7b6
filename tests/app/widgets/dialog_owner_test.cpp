// Which window a message belongs to: the active one, else the stand-in while it is shown; the
// keyboard goes back only to a window that had it. A message outlives no owner.
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <memory>

#include <gtest/gtest.h>

#include "app/support/dialog_driver.h"
#include "app/widgets/custom_dialogs.h"
#include "app/widgets/dialog_owner.h"

namespace {

using app::DialogOwner;
using testmainwindow::BecomesActive;

class DialogOwnerTest : public ::testing::Test {
  protected:
    DialogOwnerTest() {
        main_.resize(400, 300);
        tool_->resize(100, 100);
    }

    QMainWindow main_;
    QDialog* tool_ = new QDialog(&main_, Qt::Tool);
};

TEST_F(DialogOwnerTest, TheActiveWindowOwnsTheDialogAndGetsTheKeyboardBack) {
    main_.show();
    tool_->show();
    tool_->activateWindow();
    ASSERT_TRUE(BecomesActive(tool_));
    {
        const DialogOwner owner(&main_);
        EXPECT_EQ(owner.Window(), tool_);
        // The dialog has the keyboard meanwhile; the window manager then gives it elsewhere.
        main_.activateWindow();
        ASSERT_TRUE(BecomesActive(&main_));
    }
    EXPECT_TRUE(BecomesActive(tool_));
}

TEST_F(DialogOwnerTest, WithoutAnActiveWindowTheShownStandInOwnsItAndTakesNoKeyboard) {
    main_.show();
    ASSERT_TRUE(BecomesActive(&main_));
    QApplication::setActiveWindow(nullptr);  // the user works in another program
    {
        const DialogOwner owner(&main_);
        EXPECT_EQ(owner.Window(), &main_);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), nullptr) << "the keyboard is not taken from elsewhere";

    main_.hide();
    const DialogOwner hidden(&main_);
    EXPECT_EQ(hidden.Window(), nullptr) << "a hidden stand-in would hide the dialog with it";
    const DialogOwner none(nullptr);
    EXPECT_EQ(none.Window(), nullptr);
}

TEST_F(DialogOwnerTest, AMessageWhoseOwnerGoesWhileItIsOpenAnswersNo) {
    auto owner = std::make_unique<QWidget>();
    owner->show();
    bool owned = false;
    testmainwindow::WhenModal([&](QWidget& dialog) {
        owned = dialog.parentWidget() == owner.get();
        owner.reset();
    });
    EXPECT_FALSE(app::AskYesNo("继续吗？", "", owner.get()));
    EXPECT_TRUE(owned);
}

}  // namespace
