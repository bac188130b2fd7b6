#include "keyboard_history.h"

#include <QCoreApplication>
#include <QEvent>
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
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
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

bool KeyboardHistory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Every widget of the window hears of it; the window itself is the one kept. A popup
        // (menu, drop-down) never owns a dialog.
        if (widget->isWindow() && widget->windowType() != Qt::Popup) {
            std::erase_if(windows_, [widget](const QPointer<QWidget>& kept) {
                return kept.isNull() || kept == widget;
            });
            windows_.insert(windows_.begin(), widget);
            if (windows_.size() > kKept) {
                windows_.resize(kKept);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
