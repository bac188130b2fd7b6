/*
 * Picks the window a dialog is parented to by trying candidates in a fixed order, and on
 * destruction gives the keyboard back to that window when it held it at construction.
 */
#include "dialog_owner.h"

#include <QApplication>

#include "keyboard_history.h"

namespace app {

namespace {

// Hidden or minimised windows cannot keep a dialog above them, so they never own one.
bool Usable(const QWidget* window) {
    return window && window->isVisible() && !window->isMinimized();
}

}  // namespace

DialogOwner::DialogOwner(QWidget* fallback, const KeyboardHistory* history) {
    const KeyboardHistory::Last last = history ? history->LastShown() : KeyboardHistory::Last{};
    // The application stays active while the keyboard passes between its own windows.
    const bool keyboardOnItsWay = last.window && last.laterOneClosed &&
                                  QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (QWidget* active = QApplication::activeWindow(); Usable(active)) {
        window_ = active;
        // Only this case and the keyboard-on-its-way case set hadKeyboard_; a modal dialog, a
        // background window or the fallback is never reactivated afterwards.
        hadKeyboard_ = true;
    } else if (keyboardOnItsWay) {
        window_ = last.window;
        hadKeyboard_ = true;
    } else if (QWidget* modal = QApplication::activeModalWidget(); Usable(modal)) {
        window_ = modal;
    } else if (last.window) {
        window_ = last.window;
    } else if (Usable(fallback)) {
        window_ = fallback;
    }
}

DialogOwner::~DialogOwner() {
    // window_ is a QPointer, so a window deleted while the dialog was open reads as null here.
    if (hadKeyboard_ && window_ && window_->isVisible())
        window_->activateWindow();
}

}  // namespace app
