// The settings dialog's map-language list (57 names) dropped down on a laptop's 768-pixel-high
// screen, in the plain style and in every skin: the list lies on the screen beside the box,
// shows whole rows only, as many as its room holds up to 25, and its scroll bar.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/settings/frm_settings.h"
#include "app/settings/skin_manager.h"
#include "app/support/fake_services.h"
#include "app/support/qt_print.h"
#include "app/support/screen_process.h"
#include "settings_store.h"
#include "support/temp_dir.h"

namespace {

using testmainwindow::RunOnScreen;
using testmainwindow::TestScreen;

const char* const kThisTest = "LanguageList.DropsDownWholeOnTheScreenInEveryStyle";

QRect GlobalRect(const QWidget& w) {
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

TEST(LanguageList, DropsDownWholeOnTheScreenInEveryStyle) {
    if (!TestScreen()) {
        testsupport::TempDir dir;
        for (const QSize& screen : {QSize(1024, 768), QSize(1366, 768)}) {
            RunOnScreen(screen, kThisTest, dir.path());
        }
        return;
    }

    // In the process given one screen.
    app::SkinManager skins;
    skins.LoadSkins(QStringLiteral(VANTOREL_SOURCE_DIR "/resources/skins"));
    ASSERT_GE(skins.StyleNames().size(), 4);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(room.height(), 768);
    for (const QString& style : skins.StyleNames()) {
        ASSERT_TRUE(skins.TrySetStyle(style));
        testmainwindow::TempSettings store;
        store.settings.SetIntSetting(engine::IntSetting::SettingIndex, 2);  // 地图设置
        testmainwindow::FakeOpener opener;
        app::TfrmSettings dialog(store.settings, skins, opener);
        dialog.Prepare();
        dialog.show();  // centred on the screen
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("cbbLanguageNames"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        ASSERT_EQ(box->count(), 57);

        // Where the dialog opens, then moved so that the box lies near the screen's top, at its
        // middle and near its bottom.
        const int boxInDialog = box->mapTo(&dialog, QPoint(0, 0)).y();
        const int opened = GlobalRect(*box).top();
        for (const int boxTop : {opened, 40, room.center().y(), room.bottom() - 60}) {
            SCOPED_TRACE(style.toStdString() + ", box at " + std::to_string(boxTop));
            dialog.move(dialog.x(), boxTop - boxInDialog);
            QApplication::processEvents();
            const QRect boxRect = GlobalRect(*box);
            box->showPopup();
            QApplication::processEvents();
            QAbstractItemView* list = box->view();
            QWidget* popup = list->window();
            ASSERT_TRUE(popup->isVisible());
            const QRect popupRect = popup->frameGeometry();
            EXPECT_TRUE(room.contains(popupRect)) << popupRect;

            // Beside the box: below it, or above it where the room below is too small.
            const bool below = popupRect.top() >= boxRect.bottom();
            EXPECT_TRUE(below || popupRect.bottom() <= boxRect.top()) << popupRect << boxRect;

            const int row = list->visualRect(list->model()->index(0, 0)).height();
            ASSERT_GT(row, 0);
            const int shown = list->viewport()->height() / row;
            EXPECT_EQ(list->viewport()->height() % row, 0) << "a row cut at the list's edge";
            EXPECT_GE(shown, 1);
            EXPECT_LE(shown, 25);
            // As many rows as its room holds, up to 25.
            const int frame = popupRect.height() - list->viewport()->height();
            const int side = below ? room.bottom() - boxRect.bottom() : boxRect.top() - room.top();
            const int other = below ? boxRect.top() - room.top() : room.bottom() - boxRect.bottom();
            EXPECT_TRUE(shown == 25 || std::max(side, other) < frame + (shown + 1) * row)
                << shown << " rows of " << row << " pixels";
            if (boxTop == opened) {
                EXPECT_EQ(shown, 25) << "where the dialog opens, the list has room for 25 rows";
                EXPECT_TRUE(below);
            }

            const QScrollBar* bar = list->verticalScrollBar();
            EXPECT_TRUE(bar->isVisible()) << "57 names, " << shown << " shown";
            EXPECT_GT(bar->maximum(), 0);
            EXPECT_TRUE(QRect(QPoint(0, 0), popup->size())
                            .contains(QRect(bar->mapTo(popup, QPoint(0, 0)), bar->size())));
            box->hidePopup();
            QApplication::processEvents();
        }
    }
    skins.TrySetStyle(QStringLiteral("Windows"));
}

}  // namespace
