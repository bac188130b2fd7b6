#pragma once
// lstPOIDrawItem: each row of the POI list shows a place's four lines (名称, 地址, 电话, 标签) in a
// framed box. The lines keep a 14-pixel pitch in a 61-pixel row where the face they are drawn in
// fits it; a face whose letters need more room spaces them further apart and makes the rows
// taller, so that every line is drawn whole, apart from its neighbours and from the frame.
#include <QFont>
#include <QStyledItemDelegate>

namespace app {

class PoiController;

class PoiRowDelegate : public QStyledItemDelegate {
  public:
    PoiRowDelegate(PoiController& controller, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    // Where the lines go in a row drawn in one face.
    struct Layout {
        int pitch = 0;      // from one line's top to the next
        int inkAscent = 0;  // from a line's top to its baseline
        int rowHeight = 0;
    };
    const Layout& LayoutFor(const QFont& font) const;

    PoiController& controller_;
    // The layout of the face last drawn in: measuring the face's ink takes time.
    mutable QFont font_;
    mutable Layout layout_;
};

}  // namespace app
