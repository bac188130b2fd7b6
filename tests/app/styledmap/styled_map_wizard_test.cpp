// The wizard window: its rows, the one-click value editor, and the texts it sends.
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/settings/settings_store.h"
#include "app/styledmap/frm_styled_map_wizard.h"
#include "app/styledmap/styled_map_reload.h"
#include "app/support/fake_services.h"
#include "app/support/qt_print.h"

namespace {

using styledmap::TfrmStyledMapWizard;

struct Wizard : testing::Test {
    TfrmStyledMapWizard wizard;
    QSignalSpy sent{&wizard, &TfrmStyledMapWizard::reloadGoogleMap};

    QTreeWidgetItem* Item(int top, int child = -1) const {
        QTreeWidgetItem* item = wizard.Tree()->topLevelItem(top);
        return child < 0 ? item : item->child(child);
    }
    QComboBox* OpenEditor() const {
        QComboBox* editor = nullptr;
        for (int i = 0; i < 50 && editor == nullptr; ++i) {
            QApplication::processEvents();
            // A closed editor may wait for its deletion; the open one is visible.
            for (QComboBox* each : wizard.Tree()->viewport()->findChildren<QComboBox*>()) {
                if (each->isVisible()) {
                    editor = each;
                }
            }
        }
        return editor;
    }
    // A click on the row opens its editor; the choice is taken with Enter.
    void Choose(QTreeWidgetItem* item, const QString& value) {
        wizard.Tree()->setCurrentItem(item);
        QComboBox* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        editor->setCurrentIndex(editor->findText(value));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString Last() const { return sent.isEmpty() ? QString() : sent.last().at(0).toString(); }

    void SetUp() override {
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    }
};

TEST_F(Wizard, ShowsPresetsAndTheFeatureTree) {
    auto* presets = wizard.findChild<QComboBox*>("cbbStyleNames");
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->currentText(), "缺省样式");
    EXPECT_EQ(presets->count(), 3);
    QTreeWidget* tree = wizard.Tree();
    EXPECT_EQ(tree->objectName(), "vstProperty");
    EXPECT_EQ(tree->headerItem()->text(0), "元素名称");
    EXPECT_EQ(tree->headerItem()->text(1), "值");
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    QStringList captions;
    for (int i = 0; i < 6; ++i) {
        captions << Item(i)->text(0) + ":" + QString::number(Item(i)->childCount());
    }
    EXPECT_EQ(captions,
              (QStringList{"信息点:8", "行政区:3", "风景区:2", "道路:3", "铁路:2", "水域:0"}));
    EXPECT_EQ(Item(0, 0)->toolTip(0), "s.t:2");
    EXPECT_EQ(Item(1, 2)->text(0), "市级及以下");
}

TEST_F(Wizard, OneClickOpensTheValueEditorWithItsThreeChoices) {
    wizard.Tree()->setCurrentItem(Item(3, 0));
    QComboBox* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->count(), 3);
    EXPECT_EQ(editor->itemText(0), "");
    EXPECT_EQ(editor->itemText(1), "不可见");
    EXPECT_EQ(editor->itemText(2), "仅标签不可见");
}

TEST_F(Wizard, EachChosenValueSendsTheTreesText) {
    Choose(Item(3, 0), "仅标签不可见");
    Choose(Item(5), "不可见");
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(Item(5)->text(1), "不可见");
    EXPECT_EQ(Last(),
              "&apistyle=s.t:49%7Cs.e:l.t%7Cp.v:off,s.t:6%7Cp.v:off&style=47,37%7Csmartmaps");
}

TEST_F(Wizard, PresetsSendTheirTextAndEditsReplaceIt) {
    auto* presets = wizard.findChild<QComboBox*>("cbbStyleNames");
    presets->setCurrentIndex(2);
    presets->activated(2);
    EXPECT_EQ(Last(), "&apistyle=s.t:2|p.v:off&style=47,37|smartmaps");
    presets->setCurrentIndex(0);
    presets->activated(0);
    EXPECT_EQ(Last(), "");
    presets->setCurrentIndex(2);
    presets->activated(2);
    Choose(Item(0), "不可见");
    EXPECT_EQ(Last(), "&apistyle=s.t:2%7Cp.v:off&style=47,37%7Csmartmaps");
    EXPECT_EQ(sent.count(), 4);
}

// The preset list and the tree are apart: an edit leaves the preset list's entry, a preset
// leaves the tree's values, and whichever changed last sent the text.
TEST_F(Wizard, ThePresetListAndTheTreeAreApart) {
    auto* presets = wizard.findChild<QComboBox*>("cbbStyleNames");
    presets->setCurrentIndex(2);
    presets->activated(2);
    Choose(Item(3, 0), "不可见");
    EXPECT_EQ(presets->currentText(), "无信息点");
    EXPECT_EQ(Last(), "&apistyle=s.t:49%7Cp.v:off&style=47,37%7Csmartmaps");
    presets->setCurrentIndex(1);
    presets->activated(1);
    EXPECT_EQ(Last(), "&apistyle=s.e:l|p.v:off&style=47,37|smartmaps");
    EXPECT_EQ(Item(3, 0)->text(1), "不可见");
    Choose(Item(5), "仅标签不可见");
    EXPECT_EQ(presets->currentText(), "无标签");
    EXPECT_EQ(Last(),
              "&apistyle=s.t:49%7Cp.v:off,s.t:6%7Cs.e:l.t%7Cp.v:off&style=47,37%7Csmartmaps")
        << "the tree kept its first value";
    EXPECT_EQ(sent.count(), 4);
}

// The text lives for the run: the Google page shown takes it without a reload, the loads still
// to come in the run get it, and nothing stores it, so a new start (a new window and handler
// over the same settings file) finds the file as it was and the wizard on the default style.
// The Baidu page has no use for the text.
TEST(StyledMapReload, TheTextLivesForTheRunOnly) {
    testmainwindow::TempSettings store;
    // An older run may have left a text in the file; it stays as it is.
    store.settings.SetStrSetting(engine::StrSetting::StyleParamsURL, "&apistyle=s.t:1|p.v:off");
    testmainwindow::FakePage page;
    page.mapType = engine::TMapType::mtGoogleRoadMap;
    QStringList kept;
    {
        styledmap::StyledMapReload reload(page, [&](const QString& text) { kept << text; });
        TfrmStyledMapWizard wizard;
        QObject::connect(&wizard, &TfrmStyledMapWizard::reloadGoogleMap,
                         [&](const QString& text) { reload.ReloadGoogleMap(text); });
        auto* presets = wizard.findChild<QComboBox*>("cbbStyleNames");
        presets->setCurrentIndex(2);
        presets->activated(2);
        presets->setCurrentIndex(0);
        presets->activated(0);
        page.mapType = engine::TMapType::mtBaiduRoadMap;
        presets->setCurrentIndex(1);
        presets->activated(1);
    }
    EXPECT_EQ(kept, (QStringList{"&apistyle=s.t:2|p.v:off&style=47,37|smartmaps", "",
                                 "&apistyle=s.e:l|p.v:off&style=47,37|smartmaps"}));
    EXPECT_EQ(page.scripts,
              (QStringList{R"(setStyleParams("&apistyle=s.t:2|p.v:off&style=47,37|smartmaps");)",
                           R"(setStyleParams("");)"}));
    EXPECT_EQ(page.loads, 0);

    engine::TSettings restarted(testmainwindow::PathsIn(store.home));
    EXPECT_EQ(restarted.GetStrSetting(engine::StrSetting::StyleParamsURL),
              "&apistyle=s.t:1|p.v:off");
    TfrmStyledMapWizard wizard;
    EXPECT_EQ(wizard.findChild<QComboBox*>("cbbStyleNames")->currentText(), "缺省样式");
    for (const styledmap::PropertyRow& row : wizard.Rows()) {
        EXPECT_TRUE(row.data.Value.isEmpty());
        for (const styledmap::PropertyRow& child : row.children) {
            EXPECT_TRUE(child.data.Value.isEmpty());
        }
    }
}

}  // namespace
