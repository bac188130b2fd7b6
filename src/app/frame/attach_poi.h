#pragma once
// Wires the POI panel into `pnlPOI`, its menu action "POI下载" and the search markers of the page.
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace app {

struct FrameContext;
class TWebGMapsLookupEdit;

struct PoiWidgets {
    QWidget* pnlPOI;
    QAction* actPOISearch;
    QAction* actclearShapeAndAreaMarker;  // "清空地图", also in the list's pop-up menu
    // The download area's coordinate text.
    std::function<QString()> coordinates;
    TWebGMapsLookupEdit* searchBox;  // keeps the search region
    QWidget* locationBar;            // hidden, a search runs the district step first
    // The places' district step: selects the place under the map centre and hands its region
    // on.
    std::function<void(std::function<void(const QString& region)>)> queryDistrict;
};

void AttachPoi(const PoiWidgets& widgets, const FrameContext& frame);

}  // namespace app
