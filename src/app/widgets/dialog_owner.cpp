#include "dialog_owner.h"

#include <QApplication>

namespace app {

namespace {

bool Usable(const QWidget* window) {
    return window && window->isVisible() && !window->isMinimized();
}

}  // namespace

DialogOwner::DialogOwner(QWidget* fallback) {
    QWidget* active = QApplication::activeWindow();
    if (Usable(active)) {
        window_ = active;
        hadKeyboard_ = true;
    } else if (QWidget* modal = QApplication::activeModalWidget(); Usable(modal)) {
        window_ = modal;
    } else if (Usable(fallback)) {
        window_ = fallback;
    }
}

DialogOwner::~DialogOwner() {
    if (hadKeyboard_ && window_ && window_->isVisible())
        window_->activateWindow();
}

}  // namespace app
