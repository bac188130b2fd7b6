#pragma once
// The window a message, question or file dialog is asked from. The dialog is made its child,
// so that the window manager keeps the dialog above it; when the dialog has closed, the window
// gets the keyboard back if it had it. The window manager's own choice would be the main
// window whenever the asking window is a tool window, and no window at all on some platforms.
#include <QPointer>
#include <QWidget>

namespace app {

class KeyboardHistory;

class DialogOwner {
  public:
    // The program's active window (where the user acted); else, in the moment after one of
    // the program's windows closed and before the window manager activates the next, the
    // window that had the keyboard last (from `history`); else its open modal dialog; else
    // the window that had the keyboard last while the user works in another program; else
    // `fallback` while it is shown and not minimised; else none.
    explicit DialogOwner(QWidget* fallback, const KeyboardHistory* history = nullptr);
    // Hands the keyboard back to the window when it had it and is still shown.
    ~DialogOwner();
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

    // The dialog's parent; null when no window of the program can own it.
    QWidget* Window() const { return window_; }

  private:
    QPointer<QWidget> window_;
    bool hadKeyboard_ = false;
};

}  // namespace app
