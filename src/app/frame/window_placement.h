#pragma once
// Where a window that was given no size opens: on the screen's available area (without the
// panels and docks), in all the room the area gives.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace app {

// The window's own geometry (without its frame): the available area less the frame the
// window manager draws, at least `minimum`; a screen smaller than that keeps the window's top
// left corner, with its menus, on the screen.
QRect FirstWindowGeometry(const QRect& available, const QMargins& frame, const QSize& minimum);

// Places `window` so before it is first shown, with the frame known then, and once more when it
// is first exposed if the window manager's frame is known only then (X11), so that the frame
// with its title bar stays on the screen.
void PlaceInScreenRoom(QWidget& window);

}  // namespace app
