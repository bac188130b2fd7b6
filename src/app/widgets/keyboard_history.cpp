#include "keyboard_history.h"

#include <QApplication>
#include <QWindow>
#include <algorithm>

namespace app {

namespace {

// Enough for dialogs asked from dialogs; older windows have long been activated again.
constexpr std::size_t kKept = 16;

bool Shown(const QWidget* window) {
    return window && window->isVisible() && !window->isMinimized();
}

}  // namespace

KeyboardHistory::KeyboardHistory(QObject* parent) : QObject(parent) {
    // Told only when the keyboard moves to another window, not on every event.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &KeyboardHistory::FocusWindowChanged);
}

KeyboardHistory::Last KeyboardHistory::LastShown() const {
    Last last;
    for (const QPointer<QWidget>& window : windows_) {
        if (Shown(window)) {
            last.window = window;
            return last;
        }
        last.laterOneClosed = true;
    }
    return Last{};
}

void KeyboardHistory::FocusWindowChanged(QWindow* focused) {
    if (!focused) {
        return;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto owner = std::find_if(windows.begin(), windows.end(), [focused](QWidget* window) {
        return window->windowHandle() == focused;
    });
    // A popup (menu, drop-down) never owns a dialog.
    if (owner == windows.end() || (*owner)->windowType() == Qt::Popup) {
        return;
    }
    QWidget* widget = *owner;
    std::erase_if(windows_, [widget](const QPointer<QWidget>& kept) {
        return kept.isNull() || kept == widget;
    });
    windows_.insert(windows_.begin(), widget);
    if (windows_.size() > kKept) {
        windows_.resize(kKept);
    }
}

}  // namespace app
