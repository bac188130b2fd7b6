/*
 * Runs the historic-version probe on its own std::thread and IP lookups through RunOffUiThread.
 * Results come back with queued calls, so versions_ and probing_ change and the signals fire on
 * the object's thread. The destructor sets stopping_, which the probe polls, then joins the
 * thread. Locate numbers each lookup; LocateDone counts each answer off, acts only on the latest
 * one, and places the marker.
 */
#include "ip_location_controller.h"

#include <QMetaObject>
#include <algorithm>

#include "app/page/page_scripts.h"
#include "app/services/off_ui_thread.h"
#include "app/services/services.h"
#include "engine/core/datum.h"
#include "engine/core/number_format.h"
#include "engine/core/tile_math.h"
#include "engine/settings/settings.h"
#include "geodata/search/geocoder.h"
#include "historic_versions.h"

namespace geodataui {
namespace {

// The zoom written after the coordinates in the marker's value.
constexpr int kMarkerZoom = 16;

// A thread that never started or was already joined is skipped, since join on it would throw.
void Join(std::thread& thread) {
    if (thread.joinable()) {
        thread.join();
    }
}

}  // namespace

IPLocationController::IPLocationController(app::IMapPage& page, app::IMessages& messages,
                                           engine::TSettings& settings, QObject* parent)
    : QObject(parent), page_(page), messages_(messages), settings_(settings) {}

IPLocationController::~IPLocationController() {
    // Set before the join so the probe's stop callback returns true and the join need not wait for
    // the whole range.
    stopping_ = true;
    Join(probeThread_);
}

bool IPLocationController::UpdateTileVerions() {
    // Only the queued ProbeDone clears probing_, so a call made before it runs returns false.
    if (probing_) {
        return false;
    }
    const auto newest =
        engine::ParseInt(settings_.GetStrSetting(engine::StrSetting::SatMapTileVerNew));
    if (!newest) {
        return false;
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    engine::LatLngToTileXY(kHistoricProbeZoom,
                           settings_.GetFloatSetting(engine::FloatSetting::Latitude),
                           settings_.GetFloatSetting(engine::FloatSetting::Longitude), x, y);
    // Assigning a new thread to a joinable std::thread terminates the program, so the previous
    // probe thread is joined first.
    Join(probeThread_);
    probing_ = true;
    versions_.clear();
    emit probeStarted();
    // Versions have three digits; a damaged value must not start thousands of requests.
    const int from = static_cast<int>(std::clamp<std::int64_t>(*newest, 0, 999));
    probeThread_ = std::thread([this, from, x, y] {
        ProbeHistoricVersions(
            from, x, y, [this] { return stopping_.load(); },
            [this](const std::string& version) {
                // The version is copied into the lambda, and the queued call adds it to versions_
                // and emits on the object's thread.
                QMetaObject::invokeMethod(
                    this,
                    [this, text = QString::fromStdString(version)] {
                        versions_ << text;
                        emit versionFound(text);
                    },
                    Qt::QueuedConnection);
            });
        // Queued after every version call from this thread, so probeFinished follows the last
        // versionFound.
        QMetaObject::invokeMethod(
            this, [this] { ProbeDone(); }, Qt::QueuedConnection);
    });
    return true;
}

void IPLocationController::ProbeDone() {
    probing_ = false;
    emit probeFinished();
}

void IPLocationController::ChooseVersion(const QString& version) {
    // An empty version changes neither the setting nor the page.
    if (version.isEmpty()) {
        return;
    }
    settings_.SetStrSetting(engine::StrSetting::SatMapTileVer, version.toStdString());
    page_.LoadMaps();
}

bool IPLocationController::Locate(const QString& ip) {
    const std::string text = ip.toStdString();
    if (IsInvalidIPv4(text)) {
        messages_.ShowWarning(QString::fromUtf8(kInvalidIPMessage));
        return false;
    }
    // A lookup still out is not waited for: its answer arrives later and is dropped, since the
    // marker belongs to the address the user asked for last.
    const int lookup = ++latestLookup_;
    ++outstanding_;
    // Read here on the UI thread and copied into the worker, which touches no settings.
    const std::filesystem::path cachePath = settings_.GetStrSetting(engine::StrSetting::CachePath);
    struct Answer {
        bool found = false;
        std::string address;
        engine::TGLatLng position;
    };
    app::RunOffUiThread<Answer>(
        this,
        [text, cachePath] {
            Answer answer;
            answer.found =
                geodata::LocateIP(cachePath, text, answer.address, answer.position).Found();
            return answer;
        },
        [this, lookup](Answer answer) {
            LocateDone(lookup, answer.found, QString::fromStdString(answer.address),
                       answer.position.lat, answer.position.lng);
        });
    return true;
}

void IPLocationController::LocateDone(int lookup, bool found, const QString& address, double lat,
                                      double lng) {
    // Counted off before the staleness check, so stale answers still keep Locating() and
    // LookupsOut() accurate.
    --outstanding_;
    if (lookup != latestLookup_) {
        return;
    }
    if (!found) {
        // No place is known: a marker at 0, 0 would only mislead.
        messages_.ShowWarning(QString::fromUtf8(kLookupFailedMessage));
        emit locateFinished(false);
        return;
    }
    engine::TGLatLng position{lat, lng};
    // Pages other than Baidu take the position converted from BD09 to GCJ-02. The Baidu page takes
    // it as the lookup gave it.
    if (!page_.IsBaiduMap()) {
        position = engine::BD09ToGCJ02LatLng(position);
    }
    // Example: 39.9 and 116.4 give "39.90000000,116.40000000,16".
    const QString value = QString::fromStdString(engine::FormatFixed(position.lat, 8) + "," +
                                                 engine::FormatFixed(position.lng, 8) + "," +
                                                 engine::FormatInt(kMarkerZoom));
    page_.RunScript(app::pagescript::AddMarker(value, address));
    emit locateFinished(true);
}

}  // namespace geodataui
