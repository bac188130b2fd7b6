// The window on the screen it opens on: a laptop's 1366 x 768 or 1024 x 768, a 1920 x 1080
// desktop, and a screen smaller than the window can be. Each screen needs a process of its own:
// the test runs this executable again on the offscreen platform given that screen.
#include <QApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "app/support/screen_process.h"
#include "main_form_fixture.h"

namespace testmainwindow {
namespace {

const char* const kThisTest = "MainFormScreenTest.TheWindowOpensOnTheScreensRoom";

QRect GlobalRect(const QWidget& w) {
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

using MainFormScreenTest = MainFormFixture;

TEST_F(MainFormScreenTest, TheWindowOpensOnTheScreensRoom) {
    const std::optional<QSize> screenSize = TestScreen();
    if (!screenSize) {
        for (const QSize& screen :
             {QSize(1366, 768), QSize(1024, 768), QSize(1920, 1080), QSize(800, 600)}) {
            RunOnScreen(screen, kThisTest, dir_.path());
        }
        return;
    }

    // In the process given one screen.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), *screenSize);
    app::TfrmMain& window = Window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QSize frameExtra = frame.size() - window.size();
    EXPECT_EQ(frame.topLeft(), available.topLeft());
    if ((window.minimumSizeHint() + frameExtra).boundedTo(available.size()) ==
        window.minimumSizeHint() + frameExtra) {
        // All of the window is on the screen, the status bar with the download's progress,
        // speed and counts among it, and the window takes the whole room.
        EXPECT_EQ(frame, available);
        for (const char* name : {"StatusBar", "StatusPanel0", "StatusPanel1", "StatusPanel2",
                                 "StatusPanel3", "StatusPanel4", "tvCity", "pnlPOI", "crm"}) {
            const QWidget* w = Find<QWidget>(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(available.contains(GlobalRect(*w))) << name;
            EXPECT_TRUE(window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size())))
                << name;
        }
        // The place tree below the left column's sections keeps rows to choose from.
        auto* tree = Find<QTreeWidget>("tvCity");
        const int row = tree->visualItemRect(tree->topLevelItem(0)).height();
        ASSERT_GT(row, 0);
        EXPECT_GE(tree->viewport()->height() / row, 6) << "rows of " << row << " pixels";
    } else {
        // A screen too small for it: the window at its least size, its menus on the screen.
        EXPECT_EQ(window.size(), (available.size() - frameExtra).expandedTo(window.minimumSize()));
    }
}

}  // namespace
}  // namespace testmainwindow
