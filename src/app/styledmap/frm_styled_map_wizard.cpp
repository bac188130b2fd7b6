/*
 * Builds the styled-map window: a preset combo box above a two-column tree whose items mirror
 * rows_, the feature tree from FeatureTree(). Each item stores two indices in column 0, its group
 * and its child, so RowOf can map it back to its PropertyRow. Picking a preset emits that preset's
 * fixed text. Editing column 1 copies the new value into the matching row and emits the text
 * composed from all rows. A change of current item posts WMEditProperty so the value editor opens
 * once the view has settled.
 */
#include "frm_styled_map_wizard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/widgets/interface_font.h"
#include "property_tree.h"
#include "vt_editors.h"

namespace styledmap {
namespace {

// Item data roles in column 0: the row's group index in rows_, and its index among that group's
// children, or -1 for the group row itself.
constexpr int kTopRole = Qt::UserRole;
constexpr int kChildRole = Qt::UserRole + 1;

// Column 0 holds the captions and is never edited.
class NoEditDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Giving no editor keeps the caption column read-only, even though every item carries
    // Qt::ItemIsEditable for the sake of column 1.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }
};

}  // namespace

TfrmStyledMapWizard::TfrmStyledMapWizard(QWidget* parent)
    : QDialog(parent, Qt::Tool), rows_(FeatureTree()) {
    setObjectName(QStringLiteral("frmStyledMapWizard"));
    setWindowTitle(QStringLiteral("地图样式"));
    setFont(app::DialogFont());
    resize(304, 330);
    setMinimumSize(300, 300);
    setMaximumWidth(320);

    cbbStyleNames_ = new QComboBox(this);
    cbbStyleNames_->setObjectName(QStringLiteral("cbbStyleNames"));
    cbbStyleNames_->addItems(PresetNames());
    // setCurrentIndex does not fire activated, so building the window sends no text.
    cbbStyleNames_->setCurrentIndex(0);

    vstProperty_ = new PropertyTree(this);
    vstProperty_->setObjectName(QStringLiteral("vstProperty"));
    vstProperty_->setColumnCount(2);
    vstProperty_->setHeaderLabels({QStringLiteral("元素名称"), QStringLiteral("值")});
    vstProperty_->header()->resizeSection(0, 160);
    vstProperty_->header()->setStretchLastSection(true);
    vstProperty_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstProperty_->setEditTriggers(QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::DoubleClicked);
    vstProperty_->setItemDelegateForColumn(0, new NoEditDelegate(vstProperty_));
    valueEditor_ = new TComboEditLink(ValueChoices(), ComboStyle::csDropDownList, false, this);
    vstProperty_->setItemDelegateForColumn(1, valueEditor_);

    // Each group becomes a top-level item and each child an item under it. The stored indices stay
    // valid because no shown code resizes rows_ after this point.
    for (int top = 0; top < static_cast<int>(rows_.size()); ++top) {
        const PropertyRow& row = rows_[static_cast<size_t>(top)];
        auto* item = new QTreeWidgetItem(vstProperty_, {row.caption, row.data.Value});
        item->setData(0, kTopRole, top);
        item->setData(0, kChildRole, -1);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        for (int child = 0; child < static_cast<int>(row.children.size()); ++child) {
            const PropertyRow& sub = row.children[static_cast<size_t>(child)];
            auto* subItem = new QTreeWidgetItem(item, {sub.caption, sub.data.Value});
            subItem->setData(0, kTopRole, top);
            subItem->setData(0, kChildRole, child);
            // Only child rows get a tooltip, and most hints are empty.
            subItem->setToolTip(0, sub.hint);
            subItem->setFlags(subItem->flags() | Qt::ItemIsEditable);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(cbbStyleNames_);
    layout->addWidget(vstProperty_, 1);

    // These are connected only after the items exist, so the setData calls above reach no handler.
    connect(cbbStyleNames_, &QComboBox::activated, this, &TfrmStyledMapWizard::cbbStyleNamesChange);
    connect(vstProperty_, &QTreeWidget::itemChanged, this,
            &TfrmStyledMapWizard::vstPropertyNewText);
    // One click on a row opens its value editor, once the view has finished the selection. The
    // rows live as long as the window, so the posted row is always valid.
    connect(vstProperty_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current == nullptr) {
            return;
        }
        // The zero-delay post runs after the current event is handled. WMEditProperty checks again
        // that the item is still current, so a quick move to another row drops the older request.
        QTimer::singleShot(0, this, [this, current] { WMEditProperty(current); });
    });
}

TfrmStyledMapWizard::~TfrmStyledMapWizard() = default;

// Reads the two stored indices back and returns nullptr for any index out of range. Example: top
// 3, child 1 gives rows_[3].children[1], which is road.arterial in the Groups order.
PropertyRow* TfrmStyledMapWizard::RowOf(QTreeWidgetItem* item) {
    const int top = item->data(0, kTopRole).toInt();
    const int child = item->data(0, kChildRole).toInt();
    if (top < 0 || top >= static_cast<int>(rows_.size())) {
        return nullptr;
    }
    PropertyRow& row = rows_[static_cast<size_t>(top)];
    if (child < 0) {
        return &row;
    }
    return child < static_cast<int>(row.children.size()) ? &row.children[static_cast<size_t>(child)]
                                                         : nullptr;
}

void TfrmStyledMapWizard::WMEditProperty(QTreeWidgetItem* item) {
    if (vstProperty_->currentItem() == item) {
        vstProperty_->editItem(item, 1);
    }
}

void TfrmStyledMapWizard::vstPropertyNewText(QTreeWidgetItem* item, int column) {
    // Only column 1 holds a value. A change in column 0, or an item RowOf cannot map, is ignored.
    PropertyRow* row = column == 1 ? RowOf(item) : nullptr;
    if (row == nullptr) {
        return;
    }
    row->data.Value = item->text(1);
    // Every edit sends the text for the whole tree, not only for the row that changed.
    emit reloadGoogleMap(BuildStyleParams());
}

QString TfrmStyledMapWizard::BuildStyleParams() {
    return styledmap::BuildStyleParams(rows_);
}

void TfrmStyledMapWizard::cbbStyleNamesChange(int index) {
    // Index 0 and any unknown index give nullopt, which is sent as an empty text. The tree's
    // values are left as they are.
    emit reloadGoogleMap(PresetParams(index).value_or(QString()));
}

}  // namespace styledmap
