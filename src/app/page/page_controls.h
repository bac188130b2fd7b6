#pragma once
// The room the map pages' own controls take on the map: the drawing tools with the action
// buttons a drawing mode shows beside them, the Baidu page's traffic button with its legend, the
// zoom buttons, the overview (open) with the scale above it and the attribution line. Our page
// scripts put each in a corner of the map, at distances that do not depend on the map's size,
// so the room is kept here as boxes measured from their corner.
#include <QRect>
#include <QSize>
#include <vector>

namespace app {

// The rectangles, in map pixels, that the controls of the Google-family page or of the Baidu
// page take on a map of `map` size (each lies within the map; a box that reaches to the
// opposite side, as the attribution line does, takes the map's whole width).
std::vector<QRect> PageControlRects(bool baiduPage, QSize map);

}  // namespace app
