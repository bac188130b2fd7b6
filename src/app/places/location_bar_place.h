#pragma once
// Where the location bar stands on the map. Its own place is 10 pixels from the top, 8 pixels
// right of the GPS panel (18 on the Baidu page); where that place lacks room for the whole line
// or lies over one of the page's controls, the bar stands at the highest place on the map that
// holds its whole line clear of the controls and of the shown GPS panel, as near its own place
// as that row allows.
#include <QRect>
#include <QSize>

namespace app {

struct LocationBarRoom {
    QSize map;
    QRect gpsPanel;  // in map pixels, also while hidden: the bar's own place is beside it
    bool gpsShown = false;
    bool baiduPage = false;
};

// The bar's rectangle for a bar of `bar` size. A map with no room anywhere for the whole line
// gives the widest free stretch of any row, the highest of equally wide ones, narrower than
// `bar`: the most of the line shows, even where a higher row has a narrow gap.
QRect PlaceLocationBar(const LocationBarRoom& room, QSize bar);

}  // namespace app
