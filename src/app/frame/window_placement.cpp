/*
 * Gives a window the usable area of its screen, less the frame the window manager draws, and
 * corrects that placement once if the frame only becomes known at first exposure.
 * PlaceInScreenRoom places the window with whatever frame is known now and leaves a FramePlacement
 * filter on the native window. At the first real exposure the filter compares the frame with the
 * one it was placed with, places the window again only if they differ, then removes and deletes
 * itself.
 */
#include "window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace app {
namespace {

QMargins FrameOf(const QWidget& window) {
    // This is zero margins while the widget has no native window yet.
    return window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
}

void Place(QWidget& window, const QMargins& frame) {
    // A window with no screen keeps its geometry.
    if (window.screen() != nullptr) {
        window.setGeometry(
            FirstWindowGeometry(window.screen()->availableGeometry(), frame, window.minimumSize()));
    }
}

// Watches the window's first exposure; places the window again when the frame has changed
// since it was placed, then goes.
class FramePlacement : public QObject {
  public:
    // The filter is parented to the window, so it goes with the window even if the window is never
    // exposed.
    FramePlacement(QWidget& window, const QMargins& placedWith)
        : QObject(&window), window_(window), placedWith_(placedWith) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == window_.windowHandle() &&
            window_.windowHandle()->isExposed()) {
            const QMargins frame = FrameOf(window_);
            if (frame != placedWith_) {
                Place(window_, frame);
            }
            watched->removeEventFilter(this);
            deleteLater();
        }
        // Returns false so that the expose event still reaches the window.
        return false;
    }

  private:
    QWidget& window_;
    QMargins placedWith_;
};

}  // namespace

QRect FirstWindowGeometry(const QRect& available, const QMargins& frame, const QSize& minimum) {
    // With available 0,0 1920x1040 and frame margins 1,30,1,1, inside is 1,30 1918x1009. A minimum
    // of 2000x600 widens this to 2000x1009 at the same top left.
    const QRect inside = available.marginsRemoved(frame);
    return QRect(inside.topLeft(), inside.size().expandedTo(minimum));
}

void PlaceInScreenRoom(QWidget& window) {
    const QMargins frame = FrameOf(window);
    Place(window, frame);
    if (QWindow* handle = window.windowHandle()) {
        handle->installEventFilter(new FramePlacement(window, frame));
    }
}

}  // namespace app
