#include "focus_order.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace app {
namespace {

// The widget that a widget's focus ends at.
QWidget* FocusTarget(QWidget* w) {
    while (w->focusProxy() != nullptr) {
        w = w->focusProxy();
    }
    return w;
}

// A part of a compound widget moves with it: the line edit of a combo box, which hands its
// focus to the box, and the page widget of the map view, which the view hands its focus to.
bool MovesWithAncestor(QWidget* w, const QWidget& window) {
    if (QWidget* proxy = w->focusProxy(); proxy != nullptr && proxy->isAncestorOf(w)) {
        return true;
    }
    for (QWidget* a = w->parentWidget(); a != nullptr && a != &window; a = a->parentWidget()) {
        if (a->focusProxy() != nullptr && FocusTarget(a) == w) {
            return true;
        }
    }
    return false;
}

}  // namespace

FocusOrder::FocusOrder(QWidget& window, const QList<QWidget*>& sections) : window_(window) {
    for (QWidget* section : sections) {
        sections_.append(section);
    }
}

void FocusOrder::Apply() {
    // The widgets that Tab can give the focus to. Hidden and disabled ones are ordered too, so
    // that they are in their place once shown or enabled.
    std::vector<std::pair<int, QWidget*>> stops;
    for (QWidget* w = window_.nextInFocusChain(); w != nullptr && w != &window_;
         w = w->nextInFocusChain()) {
        if (w->window() != &window_ || w->focusPolicy() == Qt::NoFocus ||
            MovesWithAncestor(w, window_)) {
            continue;
        }
        int rank = static_cast<int>(sections_.size());
        for (int i = 0; i < sections_.size(); ++i) {
            if (sections_[i] && (sections_[i] == w || sections_[i]->isAncestorOf(w))) {
                rank = i;
                break;
            }
        }
        stops.emplace_back(rank, w);
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
    }
}

}  // namespace app
