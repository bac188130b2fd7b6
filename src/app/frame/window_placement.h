#pragma once
// Where a window that was given no size opens: on the screen's available area (without the
// panels and docks), in all the room the area gives.
#include <QMargins>
#include <QRect>
#include <QSize>

namespace app {

// The window's own geometry (without its frame): the available area less the frame the
// window manager draws, at least `minimum`; a screen smaller than that keeps the window's top
// left corner, with its menus, on the screen.
QRect FirstWindowGeometry(const QRect& available, const QMargins& frame, const QSize& minimum);

}  // namespace app
