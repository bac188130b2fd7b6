#include "page_controls.h"

#include <algorithm>
#include <span>

namespace app {
namespace {

// A box `dx` and `dy` pixels from the corner's two edges, `width` x `height` large.
struct CornerBox {
    Qt::Corner corner;
    int dx;
    int dy;
    int width;
    int height;
};

// Reaches to the map's opposite side, whatever its size.
constexpr int kWholeSide = 1 << 20;

// The boxes hold each control whole with a few pixels to spare, for faces whose Chinese captions
// run a little wider. While a drawing tool draws, its action buttons stand level with it, right
// of the tools.
constexpr CornerBox kBothPages[] = {
    // The action buttons of the tools both pages have, from the top: the marker's cancel; the
    // line's finish, undo-vertex and cancel; the rectangle's cancel; the polygon's three.
    {Qt::TopLeftCorner, 42, 12, 48, 30},
    {Qt::TopLeftCorner, 42, 42, 186, 30},
    {Qt::TopLeftCorner, 42, 72, 48, 30},
    {Qt::TopLeftCorner, 42, 102, 186, 30},
    // Zoom in and out.
    {Qt::TopRightCorner, 10, 10, 34, 65},
    // The overview, open, with the scale above it.
    {Qt::BottomRightCorner, 10, 10, 156, 177},
};

constexpr CornerBox kGoogleOnly[] = {
    // The drawing tools: marker, line, rectangle, polygon, circle, and the circle's cancel.
    {Qt::TopLeftCorner, 10, 10, 34, 154},
    {Qt::TopLeftCorner, 42, 132, 48, 30},
    // The attribution line, as long as its text.
    {Qt::BottomLeftCorner, 0, 0, kWholeSide, 16},
};

constexpr CornerBox kBaiduOnly[] = {
    // The drawing tools: marker, line, rectangle, polygon.
    {Qt::TopLeftCorner, 10, 10, 34, 124},
    // The traffic button below the tools, with its legend open.
    {Qt::TopLeftCorner, 10, 149, 176, 88},
};

QRect Resolve(const CornerBox& box, QSize map) {
    const bool right = box.corner == Qt::TopRightCorner || box.corner == Qt::BottomRightCorner;
    const bool bottom = box.corner == Qt::BottomLeftCorner || box.corner == Qt::BottomRightCorner;
    const int width = std::min(box.width, std::max(0, map.width() - box.dx));
    const int height = std::min(box.height, std::max(0, map.height() - box.dy));
    const int left = right ? map.width() - box.dx - width : box.dx;
    const int top = bottom ? map.height() - box.dy - height : box.dy;
    return QRect(left, top, width, height);
}

}  // namespace

std::vector<QRect> PageControlRects(bool baiduPage, QSize map) {
    const std::span<const CornerBox> own = baiduPage ? std::span<const CornerBox>(kBaiduOnly)
                                                     : std::span<const CornerBox>(kGoogleOnly);
    std::vector<QRect> rects;
    for (const std::span<const CornerBox> boxes : {std::span<const CornerBox>(kBothPages), own}) {
        for (const CornerBox& box : boxes) {
            rects.push_back(Resolve(box, map));
        }
    }
    return rects;
}

}  // namespace app
