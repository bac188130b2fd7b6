/*
 * Builds the places feature. A PlacesFeature object, parented to the window, owns the boundary
 * store, the text-file dialogs and the PlacesController, and the city tree, coordinates panel and
 * location bar are built around that controller. Signals from the controller, the layer and task
 * controllers and the map events are routed to widgets and back. The page's first load triggers
 * one district query. The returned parts include a callback that asks the controller for the
 * current district only while it still exists.
 */
#include "attach_places.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QWebEnginePage>
#include <memory>

#include "app/layers/layer_controller.h"
#include "app/page/page_host.h"
#include "app/places/city_tree_panel.h"
#include "app/places/coordinates_panel.h"
#include "app/places/location_bar.h"
#include "app/places/location_bar_place.h"
#include "app/places/place_search_controller.h"
#include "app/places/places_controller.h"
#include "app/places/web_gmaps_lookup_edit.h"
#include "app/services/services.h"
#include "app/tasks/task_controller.h"
#include "app/tools/text_file_dialog.h"
#include "attach_context.h"
#include "engine/download/installed_data.h"
#include "engine/log/logger.h"
#include "engine/settings/settings.h"
#include "geodata/boundary/boundary_store.h"
#include "map_events.h"

namespace app {
namespace {

// Owns the boundary store and the save dialog for the controller, which goes first.
class PlacesFeature : public QObject {
  public:
    PlacesFeature(const FrameContext& frame, QObject* parent)
        : QObject(parent), dialogs(&frame.window, &frame.keyboardHistory) {
        // The user's boundary file sits beside the config file, and the installed boundary.dat is
        // passed with it. A load error is only logged, and the controller is still built on the
        // store.
        const std::filesystem::path userFile =
            frame.settings.Paths().configFile.parent_path() / "boundary.dat";
        boundary = std::make_unique<geodata::TBoundary>(userFile,
                                                        engine::InstalledDataFile("boundary.dat"));
        if (!boundary->LoadError().empty()) {
            engine::AppendLog("Boundary store: " + boundary->LoadError());
        }
        controller = std::make_unique<PlacesController>(
            frame.services, dialogs, frame.settings, *boundary,
            frame.settings.GetStrSetting(engine::StrSetting::CachePath));
    }

    geodata_ui::QtTextFileDialogs dialogs;
    std::unique_ptr<geodata::TBoundary> boundary;
    std::unique_ptr<PlacesController> controller;
};

// Returns an empty array when the file cannot be opened, so the tree is then loaded from empty
// data.
QByteArray CityData() {
    QFile file(QString::fromStdString(CityDataFile().string()));
    if (!file.open(QIODevice::ReadOnly)) {
        engine::AppendLog("The place tree (china_citydata.txt) is missing");
        return {};
    }
    return file.readAll();
}

}  // namespace

PlacesParts AttachPlaces(const PlacesWidgets& w, LayerController& layers, TaskController& tasks,
                         const FrameContext& frame) {
    auto* feature = new PlacesFeature(frame, &frame.window);
    PlacesController& places = *feature->controller;
    places.coordinates = w.coordinates;
    // Switches the layers to the Baidu 3D map type for the given city.
    places.onSwitch3DCity = [&layers](int city) {
        layers.SetMapTypeId(engine::TMapType::mtBaidu3D, city);
    };

    auto* tree = new CityTreePanel(places, w.pnlChinaCity, w.actExportBoundary);
    w.pnlChinaCity->layout()->addWidget(tree);
    // The tree's search lookup uses the same cache path as the controller.
    tree->SearchBox()->Lookup().cachePath =
        frame.settings.GetStrSetting(engine::StrSetting::CachePath);
    auto* area = new CoordinatesPanel(places, w.pnlCoordinates);
    w.pnlCoordinates->layout()->addWidget(area);
    auto* bar = new LocationBar(w.crm);

    w.actExportBoundary->setEnabled(places.CanExportBoundary());
    // Whether export is possible is checked now, before each menu showing the action opens, and
    // after each completed area.
    auto refreshExport = [w, &places] {
        w.actExportBoundary->setEnabled(places.CanExportBoundary());
    };
    for (QObject* owner : w.actExportBoundary->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            QObject::connect(menu, &QMenu::aboutToShow, &places, refreshExport);
        }
    }

    QObject::connect(&places, &PlacesController::profileNameChanged, w.cbbProfile,
                     &QComboBox::setEditText);
    QObject::connect(&places, &PlacesController::copyToClipboard, &places,
                     [](const QString& text) { QApplication::clipboard()->setText(text); });
    // A failed lookup is said in the status bar: no dialog stops the user while typing or
    // panning, and the next lookup's answer simply replaces it.
    auto sayFailure = [bar = w.StatusBar](const QString& message) {
        // The message stays for 10000 ms, ten seconds, unless a newer one replaces it.
        bar->showMessage(message, 10000);
    };
    QObject::connect(&places, &PlacesController::lookupFailed, w.StatusBar, sayFailure);
    QObject::connect(&tree->SearchBox()->Lookup(), &PlaceSearchController::lookupFailed,
                     w.StatusBar, sayFailure);
    QObject::connect(&places, &PlacesController::focusMap, w.crm,
                     [crm = w.crm] { crm->setFocus(); });
    // The frame context lives only while the features are attached: keep what it points to.
    Services* services = &frame.services;
    // The bar stands just right of where the GPS panel ends, so that both can be shown, or
    // elsewhere clear of the panel and of the page's controls; it moves when they do.
    bar->SetPlacer([bar, services, gps = QPointer<QWidget>(w.gpsPanel)](QSize size) {
        LocationBarRoom room;
        room.map = bar->parentWidget()->size();
        room.gpsPanel = gps ? RectIn(*bar->parentWidget(), *gps) : QRect();
        room.gpsShown = gps && !gps->isHidden();
        room.baiduPage = services->page.IsBaiduMap();
        return PlaceLocationBar(room, size);
    });
    if (w.gpsPanel != nullptr) {
        bar->Follow(w.gpsPanel);
    }
    QObject::connect(&places, &PlacesController::locationBarChanged, bar, &LocationBar::ShowText);

    QObject::connect(&layers, &LayerController::districtQueryRequested, &places,
                     &PlacesController::RequestDistrictQuery);
    QObject::connect(&tasks, &TaskController::areaLoaded, &places,
                     &PlacesController::TaskAreaLoaded);
    QObject::connect(&frame.mapEvents, &MapEvents::areaCompleted, &places,
                     [&places, refreshExport](const QString& results) {
                         places.AreaCompleted(results);
                         refreshExport();
                     });

    tree->LoadCityTree(CityData());

    // The district under the stored centre, once, when the page has first loaded; a page of
    // the other family brings its controls to other places.
    if (QWebEnginePage* page = frame.crm.Page()) {
        // Every finished load places the bar again, because the page family decides where its
        // controls stand.
        QObject::connect(page, &QWebEnginePage::loadFinished, bar, &LocationBar::PlaceAgain);
        // The connection handle is shared with its own lambda, so the lambda can disconnect itself
        // on the first loadFinished, whether or not that load succeeded.
        auto first = std::make_shared<QMetaObject::Connection>();
        *first = QObject::connect(page, &QWebEnginePage::loadFinished, &places, [&places, first] {
            QObject::disconnect(*first);
            places.QueryDistThread();
        });
    }
    // The returned callback may run after the controller is gone; the QPointer then turns it into
    // a no-op, and done is never called.
    const QPointer<PlacesController> guard(&places);
    auto queryDistrict = [guard](std::function<void(const QString&)> done) {
        if (guard) {
            guard->QueryCurrentDistrict(
                [done = std::move(done)](const PlacesController::CurrentDistrict& found) {
                    done(found.region);
                });
        }
    };
    return {tree->SearchBox(), bar, area->Box(), queryDistrict};
}

}  // namespace app
