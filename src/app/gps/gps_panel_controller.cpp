/*
 * Drives the GPS panel: it toggles the panel's visibility, runs the port setup, starts and stops
 * following a serial GPS receiver, and draws each usable fix as a navigation marker through the
 * map page's scripts. The controller holds the port until the first start, when it moves it into a
 * TComPortItem that it then reuses. port_ keeps pointing at that same port throughout. Fixes are
 * dropped when they are invalid, too close in time to the last one drawn, or shown on a page where
 * IsBaiduMap holds. Views learn of visibility and following changes through the changed signal.
 */
#include "gps_panel_controller.h"

#include <cmath>

#include "app/page/page_scripts.h"
#include "app/services/services.h"
#include "com_port_item.h"
#include "engine/core/datum.h"
#include "geodata/nmea/nmea_file.h"

namespace app {
namespace {

constexpr qint64 kMsPerHour = 3600 * 1000;
// This is 86,400,000 ms, the unit of a TDateTime day.
constexpr qint64 kMsPerDay = 24 * kMsPerHour;

QDateTime FromDateTime(engine::TDateTime value, const QDateTime& like) {
    // TDateTime counts days from 1899-12-30 00:00, with fractions for the time of day. A value of
    // 1.5 adds llround(1.5 * 86400000) = 129,600,000 ms, giving 1899-12-31 12:00. The result takes
    // the time spec of like.
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0), like.timeSpec());
    return origin.addMSecs(static_cast<qint64>(std::llround(value * kMsPerDay)));
}

bool Invalid(const geodata::TGPXwpt& fix) {
    // A fix at exactly 0,0 is treated as no position, the same as a missing satellite fix or the
    // "none" fix kind.
    return fix.sat == geodata::kSatNoFix || fix.fix == "none" ||
           (fix.Latitude == 0 && fix.Longitude == 0);
}

}  // namespace

QDateTime FixTimeNear(engine::TDateTime fixTime, const QDateTime& now) {
    const QDateTime time = FromDateTime(fixTime, now);
    const qint64 apart = std::llabs(now.msecsTo(time));
    // Integer division makes the test whole hours and days. A fix 8h30m away gives 8, so now is
    // used. One 9h away gives 9 and 0 days, so it is kept. One 50h away gives 2 days, so now is
    // used.
    if (apart / kMsPerHour == 8 || apart / kMsPerDay >= 2) {
        return now;
    }
    return time;
}

bool LayerTakesWgs84(engine::TMapType mapType) {
    const int layer = static_cast<int>(mapType);
    // Only these layer numbers receive WGS84 positions as they are. DoDataNotify converts the
    // position to GCJ-02 for every other layer.
    return layer == 5 || layer == 16 || (layer >= 22 && layer <= 24) ||
           (layer >= 34 && layer <= 37) || (layer >= 45 && layer <= 48);
}

GpsPanelController::GpsPanelController(Services& services,
                                       std::unique_ptr<geodataui::IGpsSerialPort> port,
                                       std::filesystem::path logFolder,
                                       std::function<void(geodataui::IGpsSerialPort&)> runPortSetup,
                                       std::function<void(std::exception_ptr)> unhandledError,
                                       QObject* parent)
    : QObject(parent),
      services_(services),
      ownedPort_(std::move(port)),
      port_(ownedPort_.get()),
      logFolder_(std::move(logFolder)),
      runPortSetup_(std::move(runPortSetup)),
      unhandledError_(std::move(unhandledError)) {}

GpsPanelController::~GpsPanelController() = default;

bool GpsPanelController::Connected() const {
    // This is false until the first start has created the item.
    return comPortItem_ && comPortItem_->Connected();
}

void GpsPanelController::actGPSNavigationExecute() {
    panelVisible_ = !panelVisible_;
    emit changed();
}

void GpsPanelController::lblCloseNavClick() {
    panelVisible_ = false;
    emit changed();
}

void GpsPanelController::btnComSettingClick() {
    if (runPortSetup_) {
        // A missing setup callback makes the button do nothing.
        runPortSetup_(*port_);
    }
}

void GpsPanelController::btnStartGPSClick() {
    if (port_->PortName().isEmpty()) {
        services_.messages.ShowError(QString::fromUtf8(kNoDeviceMessage));
        return;
    }
    if (services_.page.IsBaiduMap()) {
        services_.messages.ShowInfo(QString::fromUtf8(kBaiduMessage));
        return;
    }
    // The item is created only once, taking over ownedPort_. Later starts reuse it, along with its
    // handlers.
    if (!comPortItem_) {
        comPortItem_ = std::make_unique<geodataui::TComPortItem>(
            std::move(ownedPort_), geodata::NmeaDayLog(logFolder_),
            [this](const std::string& message) {
                services_.messages.ShowPlain(QString::fromStdString(message));
            });
        comPortItem_->SetOnDataNotify([this](geodata::GpsReceiver&,
                                             std::unique_ptr<geodata::TGPXwpt> fix,
                                             int) { DoDataNotify(std::move(fix)); });
        comPortItem_->SetOnConnectionLost([this] { SetFollowing(false); });
        comPortItem_->SetOnUnhandledError(unhandledError_);
    }
    // Start can fail to open the port. It then shows its own message through the showMessage
    // callback.
    comPortItem_->Start();
    // A port that cannot be opened has shown its message; the panel stays as it was.
    if (!comPortItem_->Connected()) {
        return;
    }
    SetFollowing(true);
    services_.page.RunScript(pagescript::ClearNavigationMarker());
}

void GpsPanelController::btnStopGPSClick() {
    SetFollowing(false);
    if (comPortItem_) {
        comPortItem_->Stop();
    }
}

void GpsPanelController::DoDataNotify(std::unique_ptr<geodata::TGPXwpt> fix) {
    if (!fix || Invalid(*fix)) {
        return;
    }
    const QDateTime fixTime = FixTimeNear(fix->DateTime, services_.clock.CurrentDateTime());
    // Fixes within kPacingSeconds of the last drawn one are skipped, whether earlier or later.
    // lastShown_ is updated only after a marker is drawn.
    if (lastShown_ && std::llabs(lastShown_->secsTo(fixTime)) <= kPacingSeconds) {
        return;
    }
    engine::TGLatLng position{fix->Latitude, fix->Longitude};
    if (!LayerTakesWgs84(services_.page.MapType())) {
        // The conversion uses the map type current at this fix, so switching layers while
        // following affects the next fix.
        position = engine::WGS84ToGCJ02(position);
    }
    if (services_.page.IsBaiduMap()) {
        // Returning here draws nothing and leaves lastShown_ as it was.
        return;
    }
    services_.page.RunScript(pagescript::AddNavigationMarker(
        position.lat, position.lng, fix->sat, fix->Altitude,
        fixTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QString()));
    lastShown_ = fixTime;
}

void GpsPanelController::SetFollowing(bool following) {
    // Views re-read Connected and the following state on changed.
    following_ = following;
    emit changed();
}

}  // namespace app
