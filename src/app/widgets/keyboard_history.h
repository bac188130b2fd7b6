#pragma once
// The program's windows in the order they last had the keyboard. When a dialog closes, the
// window manager activates the window below it a moment later; a message asked in that moment
// finds no active window, yet belongs to the window the user was working in, which this
// history still knows.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

class QWindow;

namespace app {

class KeyboardHistory final : public QObject {
    Q_OBJECT

  public:
    // Watches the application's windows from now on.
    explicit KeyboardHistory(QObject* parent = nullptr);

    struct Last {
        // The window that had the keyboard last among those still shown and not minimised.
        QWidget* window = nullptr;
        // Whether a window that had the keyboard after it has closed or gone since: the
        // keyboard is still the program's, on its way back to `window`.
        bool laterOneClosed = false;
    };
    Last LastShown() const;

  private slots:
    void FocusWindowChanged(QWindow* focused);

  private:
    std::vector<QPointer<QWidget>> windows_;  // the latest first, each window once
};

}  // namespace app
