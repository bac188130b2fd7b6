#include "poi_row_delegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "poi_controller.h"

namespace app {
namespace {

// The row as laid out for a 12-pixel Song face.
constexpr int kFirstLineTop = 4;
constexpr int kLinePitch = 14;
constexpr int kRowHeight = 61;
constexpr int kTextLeft = 4;

// What the four lines hold: their captions, Han text with full-width punctuation, Latin letters
// with descenders, digits and brackets. Their ink, top to bottom, is what a line needs.
QString InkSample() {
    return QStringLiteral("名称地址电话标签：（）【】，Agjpqy()[]{}|0123456789-");
}

}  // namespace

PoiRowDelegate::PoiRowDelegate(PoiController& controller, QObject* parent)
    : QStyledItemDelegate(parent), controller_(controller) {}

const PoiRowDelegate::Layout& PoiRowDelegate::LayoutFor(const QFont& font) const {
    if (layout_.pitch != 0 && font == font_) {
        return layout_;
    }
    // The glyphs' outlines, rounded outwards: every pixel a line may ink lies within.
    const QRect ink = QFontMetrics(font).tightBoundingRect(InkSample());
    Layout layout;
    layout.inkAscent = -ink.top();
    // One blank pixel row between the lines.
    layout.pitch = std::max(kLinePitch, ink.height() + 1);
    // One blank pixel row between the last line and the frame, which lies on the row's last
    // pixel row (the next row's box begins one pixel higher).
    layout.rowHeight = std::max(kRowHeight, kFirstLineTop + 3 * layout.pitch + ink.height() + 2);
    font_ = font;
    layout_ = layout;
    return layout_;
}

QSize PoiRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), LayoutFor(option.font).rowHeight};
}

void PoiRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const int row = index.row();
    if (row < 0 || row >= static_cast<int>(controller_.Rows().size())) {
        return;
    }
    const auto& place = controller_.Rows()[static_cast<std::size_t>(row)];
    const Layout& layout = LayoutFor(option.font);
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(option.font);
    painter->fillRect(option.rect, pal.color(QPalette::Mid));
    QRect box = option.rect.adjusted(-2, 0, 5, 0);
    if (row % 2 == 1) {
        box.adjust(0, -1, 0, 1);
    }
    const QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    painter->setPen(text);
    painter->setBrush(selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    painter->drawRect(box);
    const QString lines[] = {QStringLiteral("名称：") + QString::fromStdString(place.name),
                             QStringLiteral("地址：") + QString::fromStdString(place.address),
                             QStringLiteral("电话：") + QString::fromStdString(place.telephone),
                             QStringLiteral("标签：") + QString::fromStdString(place.detail.tag)};
    for (int i = 0; i < 4; ++i) {
        const int top = option.rect.top() + kFirstLineTop + i * layout.pitch;
        painter->drawText(option.rect.left() + kTextLeft, top + layout.inkAscent, lines[i]);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(Qt::DotLine);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

}  // namespace app
