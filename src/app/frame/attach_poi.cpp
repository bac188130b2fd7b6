/*
 * Creates the POI feature as a child of the main window and wires its controller to the widgets
 * and hooks it is given. The region, location-bar and district hooks read the places feature, and
 * the panel goes into pnlPOI with its keyword and tag fields filled from the settings. The menu
 * action and the controller's panelShownChanged signal keep the action's check mark and the
 * panel's visibility in step. A marker click on the map selects that marker's row in the panel.
 */
#include "attach_poi.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/places/web_gmaps_lookup_edit.h"
#include "app/poi/poi_controller.h"
#include "app/poi/poi_panel.h"
#include "app/tools/text_file_dialog.h"
#include "attach_context.h"
#include "engine/settings/settings.h"
#include "map_events.h"

namespace app {
namespace {

// Owns the save dialog for the controller, which goes first.
class PoiFeature : public QObject {
  public:
    PoiFeature(const FrameContext& frame, QObject* parent)
        : QObject(parent), dialogs(&frame.window, &frame.keyboardHistory) {
        controller = std::make_unique<PoiController>(
            frame.services, dialogs, frame.settings,
            frame.settings.GetStrSetting(engine::StrSetting::CachePath));
    }

    // Declared before the controller, so it is built before the constructor body hands it to the
    // controller and destroyed only after the controller.
    geodata_ui::QtTextFileDialogs dialogs;
    std::unique_ptr<PoiController> controller;
};

}  // namespace

void AttachPoi(const PoiWidgets& w, const FrameContext& frame) {
    // Parented to the window, so Qt's object tree deletes the feature, and with it the controller,
    // when the window goes.
    auto* feature = new PoiFeature(frame, &frame.window);
    PoiController& poi = *feature->controller;
    poi.coordinates = w.coordinates;
    // The place-search box keeps the region.
    const QPointer<TWebGMapsLookupEdit> box(w.searchBox);
    // The QPointer turns null if the box is deleted, so the hook then returns an empty region
    // rather than touching a freed widget.
    poi.region = [box] { return box ? box->Region() : QString(); };
    const QPointer<QWidget> bar(w.locationBar);
    poi.locationBarVisible = [bar] { return bar && bar->isVisible(); };
    poi.queryDistrict = w.queryDistrict;

    auto* panel = new PoiPanel(poi, w.pnlPOI);
    w.pnlPOI->layout()->addWidget(panel);
    panel->edtKeyWord->setText(
        QString::fromStdString(frame.settings.GetStrSetting(engine::StrSetting::POIKeyWord)));
    panel->edtQueryTag->setText(
        QString::fromStdString(frame.settings.GetStrSetting(engine::StrSetting::POIQueryTag)));
    panel->AddClearMapAction(w.actclearShapeAndAreaMarker);

    w.actPOISearch->setEnabled(true);
    // With the controller as the context object, the connection is dropped when the controller is
    // destroyed, so the captured reference is never used after that.
    QObject::connect(w.actPOISearch, &QAction::triggered, &poi,
                     [&poi](bool checked) { poi.SetPanelShown(checked); });
    // `w` is captured by value because the caller's PoiWidgets lives only for this call.
    QObject::connect(&poi, &PoiController::panelShownChanged, w.pnlPOI, [w](bool shown) {
        w.actPOISearch->setChecked(shown);
        w.pnlPOI->setVisible(shown);
    });
    QObject::connect(&frame.mapEvents, &MapEvents::markerClicked, panel,
                     &PoiPanel::SelectMarkerRow);
}

}  // namespace app
