#include "property_tree.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>

namespace styledmap {
namespace {

// A dotted line of every other pixel, as tree grids draw their lines.
void DottedLine(QPainter& painter, QPoint from, QPoint to) {
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                      (to.y() > from.y()) - (to.y() < from.y()));
    for (int i = 0; i <= steps; i += 2) {
        painter.drawPoint(from + step * i);
    }
}

bool HasSiblingBelow(const QModelIndex& index) {
    return index.sibling(index.row() + 1, 0).isValid();
}

}  // namespace

PropertyTree::PropertyTree(QWidget* parent) : QTreeWidget(parent) {
    setUniformRowHeights(true);
}

QColor PropertyTree::TreeLineColour() const {
    return palette().color(QPalette::Dark);
}

QColor PropertyTree::GridLineColour() const {
    return palette().color(QPalette::Midlight);
}

void PropertyTree::rowsInserted(const QModelIndex& parent, int start, int end) {
    {
        // The height is the rows' look, not an edit of their values.
        const QSignalBlocker blocker(this);
        for (int row = start; row <= end; ++row) {
            model()->setData(model()->index(row, 0, parent), QSize(0, kRowHeight),
                             Qt::SizeHintRole);
        }
    }
    QTreeWidget::rowsInserted(parent, start, end);
}

void PropertyTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QTreeWidget::drawRow(painter, option, index);
    painter->save();
    painter->setPen(GridLineColour());
    const QRect row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    for (int column = 0; column < header()->count(); ++column) {
        const int right =
            header()->sectionViewportPosition(column) + header()->sectionSize(column) - 1;
        painter->drawLine(right, row.top(), right, row.bottom());
    }
    painter->restore();
}

void PropertyTree::drawBranches(QPainter* painter, const QRect& rect,
                                const QModelIndex& index) const {
    painter->save();
    painter->setPen(TreeLineColour());
    const int step = indentation();
    const int middle = rect.top() + rect.height() / 2;
    // The row's own level: up to its parent or the sibling above, down to the sibling below,
    // across to its text. A row with children keeps its button's place free of lines.
    const int depthLeft = rect.right() + 1 - step;
    const int x = depthLeft + step / 2;
    const bool button = model()->hasChildren(index);
    const int gap = button ? 5 : 0;
    if (index.row() > 0 || index.parent().isValid()) {
        DottedLine(*painter, {x, rect.top()}, {x, middle - gap});
    }
    if (HasSiblingBelow(index)) {
        DottedLine(*painter, {x, middle + gap}, {x, rect.bottom()});
    }
    DottedLine(*painter, {x + gap, middle}, {rect.right(), middle});
    // Each ancestor level: a line through the row while the ancestor has a sibling below.
    int left = depthLeft;
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
        left -= step;
        if (HasSiblingBelow(ancestor)) {
            DottedLine(*painter, {left + step / 2, rect.top()}, {left + step / 2, rect.bottom()});
        }
    }
    painter->restore();
    QTreeWidget::drawBranches(painter, rect, index);
}

}  // namespace styledmap
