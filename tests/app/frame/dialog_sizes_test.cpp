// The dialogs at the sizes they are laid out for, each control whole inside its dialog: the
// settings dialog on every page, the stitch dialog, the historic-map window and the styled-map
// wizard, opened from the main window's menu as a user opens them.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

#include "app/settings/skin_manager.h"
#include "app/stitch/frm_image_merge.h"
#include "app/styledmap/frm_styled_map_wizard.h"
#include "app/support/dialog_driver.h"
#include "app/tools/ip_location_form.h"
#include "main_form_fixture.h"
#include "support/tile_server.h"

namespace testmainwindow {
namespace {

// The visible controls of `dialog` that do not lie whole inside it, by name.
QStringList Outside(const QWidget& dialog, const QStringList& hiddenByDesign = {}) {
    QStringList outside;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dialog) || w->isWindow() || hiddenByDesign.contains(w->objectName()))
            continue;
        const QRect rect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        if (!dialog.rect().contains(rect)) {
            outside << (w->objectName().isEmpty()
                            ? QString::fromLatin1(w->metaObject()->className())
                            : w->objectName()) +
                           QStringLiteral(" %1,%2 %3x%4")
                               .arg(rect.x())
                               .arg(rect.y())
                               .arg(rect.width())
                               .arg(rect.height());
        }
    }
    return outside;
}

class DialogSizesTest : public MainFormFixture {
  protected:
    // Opens the settings dialog from the menu, shows each page in turn and runs `check` on the
    // dialog after each, then cancels.
    void OnEverySettingsPage(const std::function<void(QWidget& dialog, int page)>& check) {
        WhenModal([&](QWidget& dialog) {
            auto* pages = dialog.findChild<QStackedWidget*>("pgcSettings");
            auto* navigation = dialog.findChild<QListWidget*>("lstNavigation");
            for (int page = 0; page < pages->count(); ++page) {
                navigation->setCurrentRow(page);
                QCoreApplication::processEvents();
                check(dialog, page);
            }
            dialog.findChild<QPushButton*>("btnCancel")->click();
        });
        Find<QAction>("actSettings")->trigger();
    }

    testsupport::TileServer server_{
        [](const testsupport::TileRequest&) { return testsupport::tileanswers::Html(404); }};
    testsupport::ScopedRoute route_{server_};
};

TEST_F(DialogSizesTest, SettingsDialog) {
    QList<QSize> sizes;
    QStringList outside;
    int languageRows = 0;
    OnEverySettingsPage([&](QWidget& dialog, int page) {
        sizes << dialog.size();
        for (const QString& control : Outside(dialog))
            outside << QStringLiteral("page %1: ").arg(page) + control;
        if (page == 2) {
            auto* language = dialog.findChild<QComboBox*>("cbbLanguageNames");
            language->showPopup();
            QAbstractItemView* list = language->view();
            const int row = list->sizeHintForRow(0);
            languageRows = row > 0 ? list->viewport()->height() / row : 0;
            language->hidePopup();
        }
    });
    EXPECT_EQ(sizes, QList<QSize>(5, QSize(485, 368)));
    EXPECT_TRUE(outside.isEmpty()) << outside.join('\n').toStdString();
    EXPECT_EQ(languageRows, 25) << "the 地图语言 list drops down 25 rows";
}

// The tool windows, made and shown by their menu items.
TEST_F(DialogSizesTest, ToolWindows) {
    Settings().SetStrSetting(engine::StrSetting::SatMapTileVerNew, "129");  // nothing to probe
    struct Case {
        const char* action;
        QWidget* (*find)(QWidget& window);
        QSize size;
        // Below the client area by design: reached only with Tab.
        QStringList hiddenByDesign;
    };
    const Case cases[] = {
        {"actImageCombiner",
         [](QWidget& w) -> QWidget* { return w.findChild<rasterui::TfrmImageMerge*>(); },
         {495, 375},
         {}},
        {"actIPLocation",
         [](QWidget& w) -> QWidget* { return w.findChild<geodataui::TfrmIPLocation*>(); },
         {148, 37},
         {"edtIP", "btnLocation", "edtIPLabel"}},
        {"actStyledMapWizard",
         [](QWidget& w) -> QWidget* { return w.findChild<styledmap::TfrmStyledMapWizard*>(); },
         {304, 330},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        auto* action = Find<QAction>(c.action);
        ASSERT_TRUE(action && action->isEnabled());
        action->trigger();
        QWidget* dialog = c.find(Window());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->size(), c.size);
        const QStringList outside = Outside(*dialog, c.hiddenByDesign);
        EXPECT_TRUE(outside.isEmpty()) << outside.join('\n').toStdString();
        dialog->close();
    }
}

// The wizard's tree: rows of 20 pixels.
TEST_F(DialogSizesTest, StyledMapWizardRows) {
    Find<QAction>("actStyledMapWizard")->trigger();
    auto* tree = Window().findChild<QTreeWidget*>("vstProperty");
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        EXPECT_EQ(tree->visualItemRect(*it).height(), 20) << (*it)->text(0).toStdString();
    }
}

// A skin with other fonts and paddings, chosen before a dialog opens or while it is kept, leaves
// every control whole inside it: the dialog then takes the least size that does.
TEST_F(DialogSizesTest, EveryControlInsideInEverySkin) {
    Settings().SetStrSetting(engine::StrSetting::SatMapTileVerNew, "129");
    app::SkinManager skins;
    skins.LoadSkins(QStringLiteral(VANTOREL_SOURCE_DIR "/resources/skins"));
    ASSERT_GE(skins.StyleNames().size(), 4);
    // The kept windows are made before the first skin.
    for (const char* action : {"actImageCombiner", "actIPLocation", "actStyledMapWizard"})
        Find<QAction>(action)->trigger();
    QList<QWidget*> kept = {Window().findChild<rasterui::TfrmImageMerge*>(),
                            Window().findChild<geodataui::TfrmIPLocation*>(),
                            Window().findChild<styledmap::TfrmStyledMapWizard*>()};
    // Each skin, and back to the plain style the other tests run in.
    QStringList order = skins.StyleNames();
    ASSERT_EQ(order.front(), QStringLiteral("Windows"));
    order << order.takeFirst();
    for (const QString& name : order) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(skins.TrySetStyle(name));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (QWidget* dialog : kept) {
            const QStringList outside = Outside(*dialog, {"edtIP", "btnLocation", "edtIPLabel"});
            EXPECT_TRUE(outside.isEmpty())
                << dialog->objectName().toStdString() << ": " << outside.join('\n').toStdString();
            EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width())
                << dialog->objectName().toStdString();
        }
        QStringList outside;
        OnEverySettingsPage([&](QWidget& dialog, int page) {
            for (const QString& control : Outside(dialog))
                outside << QStringLiteral("page %1: ").arg(page) + control;
        });
        EXPECT_TRUE(outside.isEmpty()) << outside.join('\n').toStdString();
    }
}

}  // namespace
}  // namespace testmainwindow
