/*
 * Builds the main window from its form, then the page host, the services, the status bar, the
 * controllers and each feature's wiring, in a fixed order in which every step uses what the
 * earlier ones made. Impl holds all of this state behind d_, and its member order decides what is
 * destroyed first. The download, layer and task controllers reach each other only through hook
 * lambdas that read Impl at call time. The close controller decides whether the window may close.
 * FocusOrder relinks the Tab chain by section before every focus move.
 */
#include "main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <array>

#include "app/download/download_controller.h"
#include "app/download/download_task_store.h"
#include "app/download/download_texts.h"
#include "app/download/tile_bounds.h"
#include "app/download/tile_version_update.h"
#include "app/layers/layer_controller.h"
#include "app/menus/menu_controller.h"
#include "app/menus/menu_item_mirror.h"
#include "app/page/map_web_page.h"
#include "app/page/map_web_view.h"
#include "app/page/page_host.h"
#include "app/services/exception_log.h"
#include "app/services/page_wait.h"
#include "app/services/services.h"
#include "app/stitch/stitch_hand_over.h"
#include "app/stitch/stitch_relay.h"
#include "app/taskbar/launcher_entry.h"
#include "app/taskbar/taskbar_progress.h"
#include "app/tasks/task_controller.h"
#include "app/widgets/application_title.h"
#include "app/widgets/keyboard_history.h"
#include "app/widgets/progress_bar_ex.h"
#include "attach_context.h"
#include "attach_download.h"
#include "attach_gps.h"
#include "attach_layers.h"
#include "attach_markers.h"
#include "attach_menus.h"
#include "attach_places.h"
#include "attach_poi.h"
#include "attach_raster.h"
#include "attach_tasks.h"
#include "attach_tools.h"
#include "close_controller.h"
#include "engine/core/catalogue.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_paths.h"
#include "engine/tasks/profiles.h"
#include "focus_order.h"
#include "geodata/boundary/boundary_store.h"
#include "map_events.h"
#include "real_services.h"
#include "startup_settings.h"
#include "ui_main_form.h"
#include "window_placement.h"

namespace app {

// Members are destroyed in reverse order of declaration. The controllers come after the services,
// taskbar, task store and stitch relay they hold references to, so they are destroyed before them.
struct TfrmMain::Impl {
    explicit Impl(engine::TSettings& s) : settings(s) {}

    // First, so that it is the last to go: the other members' ends may move the focus.
    std::unique_ptr<FocusOrder> focusOrder;
    Ui::TfrmMain ui;
    engine::TSettings& settings;
    // The view is a child widget of pnlMain and is deleted by Qt. crm only wraps the view's page.
    std::unique_ptr<TChromium> crm;
    QWebEngineView* view = nullptr;
    // Parented to the window, so Qt deletes it.
    MapEvents* events = nullptr;

    // Before the services that ask it, and watching from the window's creation on.
    KeyboardHistory keyboardHistory;
    // These real services are used for each slot of ServiceOverrides left null. They are declared
    // before `services`, so they outlive the references it holds.
    std::unique_ptr<DialogMessages> realMessages;
    std::unique_ptr<QtFileDialogs> realFileDialogs;
    DesktopOpener realOpener;
    SystemClock realClock;
    ImmediateExit realExit;
    std::unique_ptr<CountdownPowerOff> realPowerOff;
    std::unique_ptr<ChromiumPage> realPage;
    std::unique_ptr<PageWait> pageWait;
    std::unique_ptr<Services> services;
    std::unique_ptr<CloseController> close;
    std::unique_ptr<TfspTaskbarMgr> taskbar;
    StitchHandOverRelay stitch;
    std::unique_ptr<FunctionTaskStore> taskStore;
    std::unique_ptr<DownloadController> download;
    std::unique_ptr<LayerController> layers;
    std::unique_ptr<TaskController> tasks;
    std::unique_ptr<TileVersionUpdate> versionUpdate;

    // These widgets belong to the status bar. Impl only keeps pointers to them.
    TProgressBar* progressBar = nullptr;
    std::array<QLabel*, 5> statusPanels{};
    std::filesystem::path profilesFolder;
    bool loadPage = true;
    bool initialized = false;
    bool placed = false;
};

// The steps depend on their order. setupUi makes pnlMain for the view, and the page host makes crm
// for the real page service. The services must exist before ApplyStartupSettings sets the page's
// map type, and the controllers before the features attach to them.
TfrmMain::TfrmMain(engine::TSettings& settings, QWebEngineProfile& profile, MainFormOptions options,
                   QWidget* parent)
    : QMainWindow(parent), d_(std::make_unique<Impl>(settings)) {
    d_->initialized = false;
    d_->loadPage = options.loadPage;
    d_->profilesFolder = options.profilesFolder;
    // An empty path from the options falls back to the documents folder.
    if (d_->profilesFolder.empty()) {
        // The same documents folder as the marker file's.
        d_->profilesFolder = engine::DocumentsFolderFromEnvironment() / "Vantorel" / "Profiles";
    }
    d_->ui.setupUi(this);
    CreatePageHost(profile);
    CreateServices(options.services);
    BuildStatusBar();
    MirrorMenuItem(d_->ui.mniCoordGrid, d_->ui.actCoordGrid);
    MirrorMenuItem(d_->ui.mniFullView, d_->ui.actFullView);
    MirrorMenuItem(d_->ui.mniOfflineMode, d_->ui.actOfflineMode);
    connect(d_->ui.actExit, &QAction::triggered, this, &QWidget::close);
    // Buttons that carry an action take its caption and enabled state.
    const std::pair<QToolButton*, QAction*> carried[] = {
        {d_->ui.btnDownload, d_->ui.actDownLoadStart},
        {d_->ui.btnPause, d_->ui.actDownLoadPause},
        {d_->ui.btnStop, d_->ui.actDownLoadStop},
        {d_->ui.btnDownloadSettings, d_->ui.actDownloadSettings},
        {d_->ui.btnProfileSave, d_->ui.actProfileSave},
        {d_->ui.btnProfileLoad, d_->ui.actProfileLoad},
        {d_->ui.btnProfileDelete, d_->ui.actProfileDelete},
    };
    for (const auto& [button, action] : carried) {
        button->setDefaultAction(action);
    }

    settings.SetStrSetting(engine::StrSetting::MainExeName,
                           QCoreApplication::applicationFilePath().toStdString());
    // The probe starts only when both the options allow background work and the setting asks for
    // it; otherwise versionUpdate stays null.
    if (options.backgroundWork && settings.GetBoolSetting(engine::BoolSetting::AutoUpdateTileVer)) {
        // A running download hears of the stored versions from the settings themselves.
        d_->versionUpdate = std::make_unique<TileVersionUpdate>(*this, settings);
        d_->versionUpdate->Start();
    }
    // Set before CreateControllers, which passes ApplicationTitle() to the layer controller.
    SetApplicationTitle(AppTitle());
    setWindowTitle(ApplicationTitle());
    d_->ui.actBigFontMode->setEnabled(false);
    ApplyStartupSettings();
    CreateControllers();
    AttachFeatures();
    ShowStartupState();
    // Only reached after every step has run, so Initialized() reads false to any code called
    // during creation.
    d_->initialized = true;
}

// The page goes with the view before the host lets go of its files.
TfrmMain::~TfrmMain() = default;

TChromium& TfrmMain::crm() {
    return *d_->crm;
}

QWebEngineView* TfrmMain::MapView() const {
    return d_->view;
}

MapEvents& TfrmMain::Events() {
    return *d_->events;
}

Services& TfrmMain::AppServices() {
    return *d_->services;
}

bool TfrmMain::Initialized() const {
    return d_->initialized;
}

void TfrmMain::CreatePageHost(QWebEngineProfile& profile) {
    d_->crm = std::make_unique<TChromium>();
    // Its parent pnlMain owns it. The page made next is parented to the view, so it is deleted
    // with the view.
    d_->view = new MapWebView(d_->ui.pnlMain);
    d_->view->setObjectName(QStringLiteral("crm"));
    d_->view->setContextMenuPolicy(Qt::NoContextMenu);  // crmBeforeMenu
    // A stop of the Tab order of its own, so that the window can place it; the page's widget,
    // made once the page loads, takes the focus it is given.
    d_->view->setFocusPolicy(Qt::StrongFocus);
    d_->view->setPage(new MapWebPage(&profile, d_->view));
    d_->ui.pnlMain->layout()->addWidget(d_->view);
    // crm drives the view's page, and the events object listens to crm's JS processor.
    d_->crm->SetPage(d_->view->page());
    d_->events = new MapEvents(this);
    d_->events->setObjectName(QStringLiteral("MapEvents"));
    d_->events->ConnectTo(d_->crm->JsProcessor());
}

void TfrmMain::CreateServices(const ServiceOverrides& o) {
    d_->realMessages = std::make_unique<DialogMessages>(this, &d_->keyboardHistory);
    d_->realFileDialogs = std::make_unique<QtFileDialogs>(this, &d_->keyboardHistory);
    d_->realPowerOff = std::make_unique<CountdownPowerOff>(this, &d_->keyboardHistory);
    d_->realPage = std::make_unique<ChromiumPage>(*d_->crm, d_->settings);
    // The page is chosen once, so PageWait and Services always see the same page, whether
    // overridden or real.
    IMapPage& page = o.page ? *o.page : *d_->realPage;
    d_->pageWait = std::make_unique<PageWait>(page);
    // Each slot takes the override when one is given and the Impl-owned real service otherwise.
    d_->services = std::make_unique<Services>(Services{
        o.messages ? *o.messages : *d_->realMessages,
        o.fileDialogs ? *o.fileDialogs : *d_->realFileDialogs,
        o.opener ? *o.opener : d_->realOpener,
        o.clock ? *o.clock : d_->realClock,
        o.processExit ? *o.processExit : d_->realExit,
        o.powerOff ? *o.powerOff : *d_->realPowerOff,
        page,
        *d_->pageWait,
    });
    CloseController::Hooks hooks;
    // These hooks capture `this`. The close controller lives in Impl, so it cannot outlive them.
    hooks.mapType = [this] { return d_->services->page.MapType(); };
    // The close controller exists before CreateControllers runs, so a null download controller
    // reads as stopped.
    hooks.downloadStatus = [this] {
        return d_->download ? d_->download->Status() : engine::TDownloadStatus::dsStopped;
    };
    // Before the layer controller exists, this returns an empty level array.
    hooks.zoomLevels = [this] {
        return d_->layers ? d_->layers->ZoomLevels() : engine::TZoomLevelArray{};
    };
    hooks.deletePageFiles = [this] { d_->crm->DeleteMapAPIFile(true); };
    hooks.releasePageCache = [this] {
        TChromium::ReleaseBrowserCache(d_->view->page()->profile());
    };
    d_->close = std::make_unique<CloseController>(d_->settings, *d_->services, std::move(hooks));
}

// Panels 0 to 4: state, counters, the progress bar's place, zoom text, mouse position.
void TfrmMain::BuildStatusBar() {
    QStatusBar* bar = d_->ui.StatusBar;
    // Wide enough for the longest texts in the window's font (the zoom text of level 0, the
    // mouse text of a far south-western point) and for the counters of an hour-long task of
    // up to a million tiles; the counter panel widens for longer ones (SetStatusPanelText).
    const QFontMetrics metrics(bar->font());
    const int pad = 12;
    const QString counters =
        ProgressPanelText(3599000, 999999, 9999, 999999, 1023 << 20, 1023 << 10, 999);
    // Panel 2 gets no fixed width; its stretch factor of 1 below lets it take the room the others
    // leave.
    const std::array<int, 5> widths{
        80, metrics.horizontalAdvance(counters) + pad, 0,
        metrics.horizontalAdvance(
            QStringLiteral("地图级别:21 比例尺:1/591657527 分辨率:156543.0米/像素 ")) +
            pad,
        metrics.horizontalAdvance(QStringLiteral("经纬度:-179.00000,-89.00000")) + pad};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (widths[i] > 0) {
            label->setFixedWidth(widths[i]);
        }
        d_->statusPanels[i] = label;
    }
    d_->statusPanels[0]->setText(QStringLiteral("就绪.."));
    d_->statusPanels[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // This layout gives the progress bar 2-pixel margins above and below inside panel 2. The bar
    // starts hidden and is handed to AttachDownload.
    auto* slot = new QHBoxLayout(d_->statusPanels[2]);
    slot->setContentsMargins(0, 2, 0, 2);
    d_->progressBar = new TProgressBar(d_->statusPanels[2]);
    d_->progressBar->setObjectName(QStringLiteral("FProgressBar"));
    d_->progressBar->hide();
    slot->addWidget(d_->progressBar);
    bar->addWidget(d_->statusPanels[0]);
    bar->addWidget(d_->statusPanels[1]);
    bar->addWidget(d_->statusPanels[2], 1);
    // Permanent widgets sit at the right end and are not covered by the status bar's temporary
    // messages.
    bar->addPermanentWidget(d_->statusPanels[3]);
    bar->addPermanentWidget(d_->statusPanels[4]);
}

void TfrmMain::ApplyStartupSettings() {
    Ui::TfrmMain& ui = d_->ui;
    engine::TSettings& settings = d_->settings;
    // One checkable, unchecked item per zoom level. ShowStartupState applies the stored selection
    // later.
    for (int level = 0; level < engine::kZoomLevelCount; ++level) {
        auto* item = new QListWidgetItem(QString::number(level), ui.chkZoomLevels);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    ui.chkZoomLevels->setGridSize(QSize(39, 22));
    // Four rows of the 22-pixel grid plus the top and bottom frame; a 1-pixel frame gives 4 × 22 +
    // 2 = 90 pixels.
    ui.chkZoomLevels->setFixedHeight(4 * 22 + 2 * ui.chkZoomLevels->frameWidth());
    ui.edtTileOutPutDir->setText(
        QString::fromStdString(settings.GetStrSetting(engine::StrSetting::OutPutDirectory)));
    ui.actOfflineMode->setChecked(settings.GetBoolSetting(engine::BoolSetting::OfflineMode));
    ui.actCoordGrid->setChecked(settings.GetBoolSetting(engine::BoolSetting::ShowCoordGrid));
    ui.actBigFontMode->setChecked(settings.GetBoolSetting(engine::BoolSetting::BigFontMode));
    const bool poi = settings.GetBoolSetting(engine::BoolSetting::ShowPOISearchBar);
    ui.pnlPOI->setVisible(poi);
    ui.actPOISearch->setChecked(poi);
    // The start map type goes to crm first, and the page service then takes crm's value, so the
    // two agree before anything reads them.
    d_->crm->SetMapType(StartupMapType(settings));
    d_->services->page.SetMapType(d_->crm->MapType());
    // The page loads only when the options ask for it and InitMaps succeeds. An exception from
    // loading is logged, and creation goes on without the map.
    if (d_->loadPage && d_->crm->InitMaps()) {
        try {
            d_->crm->LoadMaps(settings);
        } catch (const std::exception& error) {
            Log(QStringLiteral("map page: ") + QString::fromUtf8(error.what()));
        }
    }
}

// "Vantorel " and the major and minor version.
QString TfrmMain::AppTitle() {
    return QStringLiteral("Vantorel %1.%2").arg(VANTOREL_VERSION_MAJOR).arg(VANTOREL_VERSION_MINOR);
}

// The download control, the task actions and the layer switch call each other through
// these hooks; every other feature creates its own controller in its attach call.
void TfrmMain::CreateControllers() {
    Impl& d = *d_;
    // Without page loading there is no taskbar backend, and the manager gets null.
    d.taskbar = std::make_unique<TfspTaskbarMgr>(d.loadPage ? CreateTaskbarBackend() : nullptr);
    d.taskbar->SetActive(true);
    d.taskStore = std::make_unique<FunctionTaskStore>(
        [&d]() -> std::optional<TaskSaved> {
            const auto saved = d.tasks->Save();
            if (!saved) {
                return std::nullopt;
            }
            return TaskSaved{saved->fileName, saved->name};
        },
        [&d](const engine::TTileBounds& bounds) { d.tasks->SaveTileBounds(bounds); });
    // A child of the window, so that its task timer is found by name with the widgets.
    d.download = std::make_unique<DownloadController>(d.settings, *d.services, *d.taskbar,
                                                      *d.taskStore, d.stitch, this);
    LayerController::Hooks layerHooks;
    layerHooks.setArea = [&d](std::vector<engine::TGLatLng> latLngs, QString coordinates,
                              int count) {
        d.download->SetArea(std::move(latLngs), std::move(coordinates), count);
    };
    layerHooks.calculateStart = [&d] { d.download->CalculateStart(); };
    // A task with an empty name gives no outline; otherwise the task's coordinate text is parsed
    // into points.
    layerHooks.taskArea = [&d] {
        const engine::TProfiles& task = d.tasks->Profiles();
        return task.Name().empty() ? std::vector<engine::TGLatLng>{}
                                   : geodata::TBoundary::StrToArray(task.Coordinates());
    };
    d.layers = std::make_unique<LayerController>(d.settings, *d.services, std::move(layerHooks));
    d.layers->SetAppTitle(ApplicationTitle());

    TaskController::Hooks taskHooks;
    taskHooks.taskActive = [&d] { return d.download->TaskActive(); };
    taskHooks.coordinates = [&d] { return d.download->Coordinates(); };
    taskHooks.zoomLevels = [&d] { return d.layers->ZoomLevels(); };
    taskHooks.tileSize = [&d] {
        return GetTileSize(d.services->page.MapType(),
                           d.settings.GetBoolSetting(engine::BoolSetting::BigFontMode));
    };
    taskHooks.setArea = [&d](const QString& coordinates) {
        auto latLngs = geodata::TBoundary::StrToArray(coordinates.toStdString());
        // The count is the number of parsed points, so the area text and the count always come
        // from the same string.
        const int count = static_cast<int>(latLngs.size());
        d.download->SetArea(std::move(latLngs), coordinates, count);
    };
    taskHooks.setZoomLevels = [&d](const engine::TZoomLevelArray& levels) {
        d.layers->SetZoomLevels(levels);
        d.layers->UpdateZoomLevelRange(d.services->page.MapType());
    };
    taskHooks.calculateStart = [&d] { d.download->CalculateStart(); };
    taskHooks.switchLayer = [&d](engine::TMapType mapType) { d.layers->SwitchTo(mapType); };
    d.tasks = std::make_unique<TaskController>(
        d.settings, *d.services, std::make_unique<engine::TProfiles>(d.profilesFolder),
        std::move(taskHooks));
    // Signal-to-signal: each download state change is re-emitted by the task controller.
    connect(d.download.get(), &DownloadController::stateChanged, d.tasks.get(),
            &TaskController::stateChanged);
    // A reload's redraw of the area keeps the typed task name.
    connect(d.tasks.get(), &TaskController::areaRedrawn, d.layers.get(),
            &LayerController::ExpectRedraw);
    // One selection: what a recount took from the list is what a save and the close store.
    connect(d.download.get(), &DownloadController::zoomLevelsChanged, d.layers.get(),
            [&d](const engine::TZoomLevelArray& levels) { d.layers->SetZoomLevels(levels); });
}

// One line per feature; each attach file wires its controller to the widgets it names.
void TfrmMain::AttachFeatures() {
    Impl& d = *d_;
    Ui::TfrmMain& ui = d.ui;
    const FrameContext frame{
        *this, *d.services, d.settings, *d.events, *d.crm, *d.close, d.stitch, d.keyboardHistory,
    };
    // Order matters: AttachGps returns the panel that the places' location bar is placed against.
    // AttachPoi then takes the search box, location bar and district step that AttachPlaces
    // returns.
    AttachLayers({ui.mniLayerMenu, ui.chkZoomLevels, ui.cbbProfile, d.statusPanels[3],
                  d.statusPanels[4], d.view},
                 *d.layers, frame);
    AttachTasks({ui.cbbProfile, ui.edtTileOutPutDir, ui.btnChangeTilesDir, ui.btnOpenMapsDir,
                 ui.actProfileSave, ui.actProfileLoad, ui.actProfileDelete, ui.actChangeTilesDir,
                 ui.actOpenOutPutDir},
                *d.tasks, frame);
    AttachDownload({ui.actDownLoadStart, ui.actDownLoadPause, ui.actDownLoadStop,
                    ui.actDownloadSettings, ui.btnDownload, ui.pnlDownLoad, ui.chkZoomLevels,
                    ui.lblTileCount, d.progressBar, d.statusPanels[0], d.statusPanels[1]},
                   *d.download, frame);
    QWidget* gpsPanel = AttachGps({ui.actGPSNavigation, ui.pnlMain}, frame);
    const PlacesParts places = AttachPlaces(
        {ui.pnlChinaCity, ui.pnlCoordinates, d.view, ui.cbbProfile, ui.actExportBoundary,
         [&d] { return d.download->Coordinates(); }, ui.StatusBar, gpsPanel},
        *d.layers, *d.tasks, frame);
    // The area texts of a layer's view and of a loaded task go into the coordinate box.
    connect(d.layers.get(), &LayerController::coordinatesTextShown, places.coordinatesBox,
            &QPlainTextEdit::setPlainText);
    connect(d.tasks.get(), &TaskController::coordinatesTextShown, places.coordinatesBox,
            &QPlainTextEdit::setPlainText);
    AttachPoi({ui.pnlPOI, ui.actPOISearch, ui.actclearShapeAndAreaMarker,
               [&d] { return d.download->Coordinates(); }, places.searchBox, places.locationBar,
               places.queryDistrict},
              frame);
    AttachMarkers({ui.mniBookmarks, ui.actAddMarker, ui.actBookMarksManager, ui.pnlPOI}, frame);
    AttachTools({ui.actTransformCoord, ui.actIPLocation}, frame);
    MenuController* menus = AttachMenus({ui.mniStyle,
                                         ui.actViewLog,
                                         ui.actDeleteIECache,
                                         ui.actCoordGrid,
                                         ui.actOfflineMode,
                                         ui.actaddTrafficTileLayer,
                                         ui.actBigFontMode,
                                         ui.actStatusBar,
                                         ui.actRightPanel,
                                         ui.actFullView,
                                         ui.actclearShapeAndAreaMarker,
                                         ui.actStyledMapWizard,
                                         ui.actSettings,
                                         ui.actDownloadSettings,
                                         ui.actReadme,
                                         ui.actWhatsNew,
                                         ui.actHomePage,
                                         ui.actOfflineSolution,
                                         ui.actAbout,
                                         ui.actUserManual,
                                         ui.StatusBar,
                                         ui.pnlLeft},
                                        frame);
    // The grid, offline and log items follow the layer's page family and the task's log.
    connect(d.layers.get(), &LayerController::mapTypeChecked, menus,
            &MenuController::RefreshActionStates);
    connect(d.download.get(), &DownloadController::stateChanged, menus,
            &MenuController::RefreshActionStates);
    AttachRaster(
        {ui.actImageCombiner, ui.actGDALWarp}, d.profilesFolder,
        [&d] { return d.tasks->Profiles().FileName(); }, frame);
    // Tab follows the window as it reads: the left column top to bottom, the map, the POI panel.
    d.focusOrder = std::make_unique<FocusOrder>(
        *this, QList<QWidget*>{ui.pnlCoordinates, ui.pnlZoomLevel, ui.pnlDownLoad, ui.pnlStorage,
                               ui.pnlProject, ui.pnlChinaCity, ui.pnlMain, ui.pnlPOI});
    // Applied once all features have made their widgets; focusNextPrevChild applies it again
    // before each move.
    d.focusOrder->Apply();
}

// Creation steps 16, 18 and 22: the task list, the stored level selection, the layer's
// menu mark, caption and levels.
void TfrmMain::ShowStartupState() {
    Impl& d = *d_;
    // Fills the task list first. The stored level selection is then parsed from its settings
    // string and given to the layer controller.
    d.tasks->RefreshNames();
    d.layers->SetZoomLevels(engine::TProfiles::StrToZoomLevelArray(
        d.settings.GetStrSetting(engine::StrSetting::SelectedZoomLevels)));
    // The page service's map type, as set in ApplyStartupSettings, decides the checked menu item
    // and the zoom range.
    const engine::TMapType shown = d.services->page.MapType();
    d.layers->CheckMapTypeMenu(shown);
    d.layers->UpdateZoomLevelRange(shown);
}

bool TfrmMain::focusNextPrevChild(bool next) {
    // Re-linking before each move puts widgets made since the last move, such as the page's own
    // widget, into their section. focusOrder is null until AttachFeatures has run.
    if (d_->focusOrder) {
        d_->focusOrder->Apply();
    }
    return QMainWindow::focusNextPrevChild(next);
}

// Before the first show the window takes the screen's room, unless it was given a size.
void TfrmMain::showEvent(QShowEvent* event) {
    // Runs once, on the first show the application itself asks for; spontaneous shows come from
    // the window system.
    if (!d_->placed && !event->spontaneous()) {
        d_->placed = true;
        // Qt sets WA_Resized once the window has been resized before showing; such a size is kept.
        if (!testAttribute(Qt::WA_Resized)) {
            PlaceInScreenRoom(*this);
        }
    }
    QMainWindow::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A false answer keeps the window open by ignoring the event, and Close() is not run.
    if (!d_->close->CloseQuery()) {
        event->ignore();
        return;
    }
    d_->close->Close();
    event->accept();
}

}  // namespace app
