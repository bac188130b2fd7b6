#include "window_placement.h"

namespace app {

QRect FirstWindowGeometry(const QRect& available, const QMargins& frame, const QSize& minimum) {
    const QRect inside = available.marginsRemoved(frame);
    return QRect(inside.topLeft(), inside.size().expandedTo(minimum));
}

}  // namespace app
