#pragma once
// A dialog of a fixed size that its layout was made for; where the style in force (a skin
// chosen before or after) needs more room to show every control whole, the least size that
// does.
#include <QSize>

class QWidget;

namespace app {

void HoldLeastFixedSize(QWidget& dialog, QSize size);

}  // namespace app
