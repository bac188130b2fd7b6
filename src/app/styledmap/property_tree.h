#pragma once
// The wizard's tree grid: rows of a fixed height, dotted lines from each row to its parent and
// siblings, and grid lines between the rows and the columns, whatever the style draws itself.
#include <QTreeWidget>

namespace styledmap {

class PropertyTree : public QTreeWidget {
    Q_OBJECT

  public:
    static constexpr int kRowHeight = 20;

    explicit PropertyTree(QWidget* parent = nullptr);

    // The colours the lines are drawn in.
    QColor TreeLineColour() const;
    QColor GridLineColour() const;

  protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
};

}  // namespace styledmap
