// The window from the keyboard: Tab walks the window as it reads, the left column top to bottom,
// then the map page with its own controls, then the POI panel, and around again.
#include <QApplication>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "main_form_page_fixture.h"

namespace testmainwindow {
namespace {

class MainFormFocusTest : public MainFormPageFixture {
  protected:
    // The focused widget's name; "crm" for the map page, whichever of its widgets has it.
    QString Focused() const {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            return QStringLiteral("(none)");
        }
        return window_->MapView()->isAncestorOf(focus) ? QStringLiteral("crm")
                                                       : focus->objectName();
    }
    // The page's focused element, as its place among the document's elements.
    int PageFocus() {
        return RunScript(*window_->MapView()->page(),
                         "Array.prototype.indexOf.call(document.querySelectorAll('*'),"
                         " document.activeElement)")
            .toInt();
    }
    // One real key press on the focused widget; true once the focus has moved, inside the
    // page or out of it (the page takes its keys in its own process).
    [[nodiscard]] bool Press(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            return false;
        }
        const bool inPage = Focused() == QStringLiteral("crm");
        const int element = inPage ? PageFocus() : -1;
        QTest::keyClick(focus, Qt::Key_Tab, modifiers);
        return WaitUntil(
            [&] {
                return QApplication::focusWidget() != focus || (inPage && PageFocus() != element);
            },
            10000);
    }
};

TEST_F(MainFormFocusTest, TabWalksTheWindowAsItReads) {
    ASSERT_TRUE(ShowWindowWithPage());
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(WaitUntil([this] { return window_->isActiveWindow(); }, 10000));
    Find<QWidget>("mmoCoordinates")->setFocus(Qt::OtherFocusReason);

    // A fresh window has no area and no task: the buttons that need one are disabled and passed.
    const QStringList leftColumn = {"mmoCoordinates",
                                    "btnUseCurrentView",
                                    "btnShowBoundHelp",
                                    "chkZoomLevels",
                                    "btnDownloadSettings",
                                    "edtTileOutPutDir",
                                    "btnChangeTilesDir",
                                    "btnOpenMapsDir",
                                    "cbbProfile",
                                    "WebGMapsLookupEdit1",
                                    "tvCity",
                                    "crm"};
    QStringList seen{Focused()};
    while (seen.size() < leftColumn.size()) {
        ASSERT_TRUE(Press()) << seen.join(' ').toStdString();
        seen << Focused();
    }
    EXPECT_EQ(seen, leftColumn);

    // The page's own controls take Tab in turn; the last hands the focus on to the POI panel.
    int inPage = 0;
    while (Focused() == QStringLiteral("crm") && inPage < 30) {
        ASSERT_TRUE(Press()) << "page stop " << inPage;
        ++inPage;
    }
    EXPECT_GT(inPage, 1) << "the page's controls are stops of their own";
    seen = QStringList{Focused()};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Press()) << seen.join(' ').toStdString();
        seen << Focused();
    }
    EXPECT_EQ(seen, QStringList({"edtKeyWord", "edtQueryTag", "btnSearchPOIs", "lstPOI",
                                 "mmoCoordinates"}));

    // Shift+Tab goes back the same way: around to the list, and from the POI panel into the page.
    ASSERT_TRUE(Press(Qt::ShiftModifier));
    EXPECT_EQ(Focused(), QStringLiteral("lstPOI"));
    Find<QWidget>("edtKeyWord")->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(Press(Qt::ShiftModifier));
    EXPECT_EQ(Focused(), QStringLiteral("crm"));
}

}  // namespace
}  // namespace testmainwindow
