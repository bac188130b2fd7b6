// The place panel and the area panel as widgets: names, loading, clicks and the coordinate box.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/places/city_tree_panel.h"
#include "app/places/coordinates_panel.h"
#include "app/places/places_controller.h"
#include "app/places/web_gmaps_lookup_edit.h"
#include "app/support/fake_services.h"
#include "engine/settings/settings.h"
#include "fake_text_dialogs.h"
#include "geodata/boundary/boundary_store.h"
#include "support/temp_dir.h"

namespace {

using app::PlacesController;

// Each test gets a fresh temporary directory for the settings file, the output and cache folders
// and the boundary file, plus a places controller over fake services and fake text dialogs.
class PlacesPanelsTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, not in the order of this list. So temp must stay
    // first, because every path below lies under it, and the controller must stay last, because it
    // is handed the four members declared before it.
    PlacesPanelsTest()
        : settings(engine::SettingsPaths{temp / "settings.ini", temp / "out", temp / "Cache",
                                         temp / "CefCache"}),
          boundary(temp / "boundary.txt"),
          controller(fake.services, dialogs, settings, boundary, temp / "Cache") {}

    testsupport::TempDir temp;
    testmainwindow::FakeServices fake;
    testplaces::FakeTextDialogs dialogs;
    engine::TSettings settings;
    geodata::TBoundary boundary;
    PlacesController controller;
};

TEST_F(PlacesPanelsTest, TreeShowsTheLastPlaceAndClicksAct) {
    // A stored boundary for 东城区, the place that is both restored on load and clicked later; the
    // click is expected to end in a showBoundary script on the fake page.
    boundary.Save("东城区", "_p~iF~ps|U_ulLnnqC");
    // The remembered last node, which LoadCityTree is expected to select and reveal.
    settings.SetStrSetting(engine::StrSetting::LastNodeText, "东城区");
    app::CityTreePanel panel(controller);
    // Tree text with a leading UTF-8 byte-order mark, CRLF line ends and one tab per level: 中国
    // holds 北京市, which holds 东城区 and 西城区, and 亚洲 is a second top-level node.
    panel.LoadCityTree("\xEF\xBB\xBF中国\r\n\t北京市\r\n\t\t东城区\r\n\t\t西城区\r\n亚洲\r\n");
    QTreeWidget* tree = panel.findChild<QTreeWidget*>(QStringLiteral("tvCity"));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(panel.isEnabled());
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("东城区"));
    // Both 中国 and 北京市 must be expanded so that the restored item is visible in the tree.
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->currentItem()->parent()->isExpanded());
    EXPECT_NE(panel.findChild<app::TWebGMapsLookupEdit*>(QStringLiteral("WebGMapsLookupEdit1")),
              nullptr);
    // The actions and the popup menu are found by object name, so those names are part of what the
    // panel must keep; the streamed name says which one is missing.
    for (const char* name :
         {"actGetPartitionDistrict", "actSavePartitionDistrict", "actExportBoundary"}) {
        EXPECT_NE(panel.findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_NE(panel.findChild<QMenu*>(QStringLiteral("pmCity")), nullptr);

    // The panel must be shown before visualItemRect gives the item's real place in the viewport,
    // which the simulated click needs.
    panel.show();
    // Item(2) is 东城区 here, the third line of the text, so after the click the last node text stays
    // 东城区.
    QTreeWidgetItem* item = panel.Item(2);
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(settings.GetStrSetting(engine::StrSetting::LastNodeText), "东城区");
    ASSERT_FALSE(fake.page.scripts.isEmpty());
    EXPECT_TRUE(fake.page.scripts.back().startsWith(QStringLiteral("showBoundary(")));
    EXPECT_EQ(panel.SearchBox()->Lookup().region, QStringLiteral("东城区"))
        << "the search box follows the chosen place";
}

TEST_F(PlacesPanelsTest, ThreeKindsOfPlaceLookDifferent) {
    app::CityTreePanel panel(controller);
    panel.LoadCityTree(
        "\xEF\xBB\xBF中国\r\n\t河北省\r\n\t\t石家庄市\r\n\t\t\t长安区\r\n\t\t\t井陉县\r\n");
    // Each node's icon is rendered at 16 by 16 and compared as pixels, so two distinct icons that
    // draw the same would count as equal.
    const auto image = [&](int node) { return panel.Item(node)->icon(0).pixmap(16, 16).toImage(); };
    // Node 2, 石家庄市, has children, while nodes 3 and 4 are both leaves; all three icons must still
    // differ, so the icon depends on more than whether a node has children.
    const QImage withPlaces = image(2);
    const QImage district = image(3);
    const QImage leaf = image(4);
    EXPECT_NE(withPlaces, district);
    EXPECT_NE(withPlaces, leaf);
    EXPECT_NE(district, leaf);
}

TEST_F(PlacesPanelsTest, CoordinateBoxTakesOnlyCoordinates) {
    app::CoordinatesPanel panel(controller);
    panel.show();
    // Key clicks reach the box only through focus, so the panel is made the active window before
    // the box is focused.
    QApplication::setActiveWindow(&panel);
    QPlainTextEdit* box = panel.findChild<QPlainTextEdit*>(QStringLiteral("mmoCoordinates"));
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Only digits, comma, minus and dot get through: from 1a2,B -3.x5 the a, B, space and x are
    // dropped, leaving 12,-3.5.
    QTest::keyClicks(box, QStringLiteral("1a2,B -3.x5"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("12,-3.5"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("12,-3."));
    // Text an input method commits follows the same rule.
    for (const QString& committed :
         {QStringLiteral("中"), QStringLiteral("，"), QStringLiteral("5，6")}) {
        QInputMethodEvent input;
        input.setCommitString(committed);
        QApplication::sendEvent(box, &input);
        EXPECT_EQ(box->toPlainText(), QStringLiteral("12,-3.")) << committed.toStdString();
    }
    // A commit made only of allowed characters is inserted as typing would insert it.
    QInputMethodEvent digits;
    digits.setCommitString(QStringLiteral("5"));
    QApplication::sendEvent(box, &digits);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("12,-3.5"));
    // Back to 12,-3.: with only two numbers in the box, the show-on-map action must be disabled.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_FALSE(panel.actShowBoundOnMap->isEnabled());

    auto* help = panel.findChild<QPushButton*>(QStringLiteral("btnShowBoundHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("帮助(?)"));
    // The help button fills the box with a four-number sample, and that sample enables the action.
    help->click();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("110.56641,25.41847,109.93469,25.02091"));
    EXPECT_TRUE(panel.actShowBoundOnMap->isEnabled());
    panel.actShowBoundOnMap->trigger();
    EXPECT_TRUE(fake.page.scripts.back().startsWith(QStringLiteral("showBoundary(")));
    panel.actUseCurrentView->trigger();
    EXPECT_EQ(fake.page.scripts.back(), QStringLiteral("showCurrentView();"));
}

// Tab and Shift+Tab leave the box for the panel's buttons; every other key outside the set,
// Return among them, types nothing and keeps the focus.
TEST_F(PlacesPanelsTest, CoordinateBoxKeysOutsideTheSetDoNothing) {
    app::CoordinatesPanel panel(controller);
    panel.show();
    QApplication::setActiveWindow(&panel);
    QPlainTextEdit* box = panel.Box();
    const QWidget* useView = panel.findChild<QWidget*>(QStringLiteral("btnUseCurrentView"));
    const QWidget* help = panel.findChild<QWidget*>(QStringLiteral("btnShowBoundHelp"));
    const QString typed = QStringLiteral("116.1,39.9,116.5");
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const QWidget* focusAfter;  // null: the box keeps the focus
    };
    // Tab and Shift+Tab move forward to btnUseCurrentView and back to btnShowBoundHelp; Backtab,
    // which Qt may send for Shift+Tab, must behave the same way.
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, useView},
        {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, help},
        {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, help},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, nullptr},
        {"Return", Qt::Key_Return, Qt::NoModifier, nullptr},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, nullptr},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, nullptr},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, nullptr},
        {"Space", Qt::Key_Space, Qt::NoModifier, nullptr},
        {"letter", Qt::Key_A, Qt::NoModifier, nullptr},
        {"semicolon", Qt::Key_Semicolon, Qt::NoModifier, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same text with the cursor at its end, so any character a key
        // wrongly typed would show in the comparison below.
        box->setPlainText(typed);
        box->moveCursor(QTextCursor::End);
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(box->toPlainText(), typed);
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter ? c.focusAfter : box);
    }
    // The keys of the set still type, and the cursor keys still move.
    box->setFocus();
    // Left moves the cursor before the final 5, so the minus lands there: 116.1,39.9,116. plus -5
    // gives 116.1,39.9,116.-5.
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(box->toPlainText(), typed.left(typed.size() - 1) + QStringLiteral("-5"));
}

}  // namespace
