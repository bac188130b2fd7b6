#include "drop_down_list.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <algorithm>

namespace app {

DropDownList::DropDownList(int rows, QWidget* parent) : QComboBox(parent), rows_(rows) {
    // The style sheet's way to have every style open a list that honours the row count.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

bool DropDownList::event(QEvent* event) {
    const bool handled = QComboBox::event(event);
    if (event->type() == QEvent::Polish) {
        // QComboBox built its popup with the box, of the kind the style asked for then. Under a
        // skin the application's style sheet is in force, and the box's own sheet takes effect
        // only now, without a style change: the popup would keep a menu's rows, scroll arrows in
        // place of a scroll bar, and the bar switched off. The style change has Qt draw the rows
        // as a list's; the bar, which Qt switches off only for the menu-like popup, is switched
        // on again. Later style changes keep the list, as the box's own sheet stays in force.
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(this, &changed);
        view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    return handled;
}

void DropDownList::showPopup() {
    // QComboBox puts a list of so many rows below the box where it fits, else above it; where it
    // fits neither, it cuts the list at the screen's edge, through a row.
    setMaxVisibleItems(RowsThatFit());
    QComboBox::showPopup();
}

int DropDownList::RowsThatFit() const {
    const QAbstractItemView* list = view();
    const int rowHeight = list->sizeHintForRow(0);
    const QScreen* where = screen();
    if (rowHeight <= 0 || where == nullptr) {
        return rows_;
    }
    const QRect room = where->availableGeometry();
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    const int below = room.bottom() - box.bottom();
    const int above = box.top() - room.top();
    // The popup's frame and the list's frame around the rows.
    const QMargins frame = list->parentWidget()->contentsMargins() + list->contentsMargins();
    const int fit = (std::max(below, above) - frame.top() - frame.bottom()) / rowHeight;
    return std::clamp(fit, 1, std::max(rows_, 1));
}

}  // namespace app
