#include "location_bar_place.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/page/page_controls.h"

namespace app {
namespace {

constexpr int kTop = 10;   // the bar's own row
constexpr int kEdge = 10;  // kept from the map's edges, as the page keeps its controls
constexpr int kClear = 8;  // kept around the page's controls and the GPS panel

// A free stretch [left, right) of a row.
struct Stretch {
    int left;
    int right;
    int Width() const { return right - left; }
};

// The stretches of the row from `top`, `height` high, that no taken rectangle reaches into.
std::vector<Stretch> FreeStretches(const std::vector<QRect>& taken, int mapWidth, int top,
                                   int height) {
    std::vector<Stretch> blocked;
    for (const QRect& r : taken) {
        if (r.top() < top + height && r.bottom() >= top) {
            blocked.push_back({r.left(), r.right() + 1});
        }
    }
    std::sort(blocked.begin(), blocked.end(),
              [](const Stretch& a, const Stretch& b) { return a.left < b.left; });
    std::vector<Stretch> free;
    int from = kEdge;
    const int end = mapWidth - kEdge;
    for (const Stretch& b : blocked) {
        if (b.left > from) {
            free.push_back({from, std::min(b.left, end)});
        }
        from = std::max(from, b.right);
        if (from >= end) {
            break;
        }
    }
    if (from < end) {
        free.push_back({from, end});
    }
    std::erase_if(free, [](const Stretch& s) { return s.Width() <= 0; });
    return free;
}

}  // namespace

QRect PlaceLocationBar(const LocationBarRoom& room, QSize bar) {
    const int gap = room.baiduPage ? 18 : 8;
    const QPoint own(room.gpsPanel.right() + 1 + gap, kTop);
    const int height = bar.height();

    std::vector<QRect> taken;
    for (const QRect& control : PageControlRects(room.baiduPage, room.map)) {
        taken.push_back(control.adjusted(-kClear, -kClear, kClear, kClear));
    }
    if (room.gpsShown) {
        taken.push_back(room.gpsPanel.adjusted(-kClear, -kClear, kClear, kClear));
    }

    // The own row, then the rows just below each taken rectangle, from the top down.
    std::vector<int> rows{kTop};
    for (const QRect& r : taken) {
        rows.push_back(r.bottom() + 1);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    std::optional<QRect> widest;
    for (const int top : rows) {
        if (top < kTop || top + height > room.map.height() - kEdge) {
            continue;
        }
        std::optional<int> best;
        for (const Stretch& s : FreeStretches(taken, room.map.width(), top, height)) {
            if (s.Width() >= bar.width()) {
                const int x = std::clamp(own.x(), s.left, s.right - bar.width());
                if (!best || std::abs(x - own.x()) < std::abs(*best - own.x())) {
                    best = x;
                }
            } else if (!widest || s.Width() > widest->width()) {
                widest = QRect(s.left, top, s.Width(), height);
            }
        }
        if (best) {
            return QRect(QPoint(*best, top), bar);
        }
    }
    if (widest) {
        return *widest;
    }
    // A map smaller than its own controls: the top row, as wide as the map allows.
    return QRect(kEdge, kTop, std::clamp(room.map.width() - 2 * kEdge, 0, bar.width()), height);
}

}  // namespace app
