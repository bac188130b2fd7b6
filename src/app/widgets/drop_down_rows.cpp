#include "drop_down_rows.h"

#include <QComboBox>

namespace app {

void SetDropDownRows(QComboBox& combo, int rows) {
    combo.setMaxVisibleItems(rows);
    // The style sheet's way to have the style honour the row count; skins add their rules.
    combo.setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

}  // namespace app
