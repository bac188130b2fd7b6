#pragma once
// A drop-down list that opens as a list of so many rows below the box, whatever the style: some
// styles open a fixed list over the box that ignores the row count and fills the screen.
class QComboBox;

namespace app {

void SetDropDownRows(QComboBox& combo, int rows);

}  // namespace app
