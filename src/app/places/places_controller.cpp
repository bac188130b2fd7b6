/*
 * Drives the city tree, the outline of the chosen district and the current-location lookups for
 * the map page. Node selection goes through SelectNode, and CityClick turns the selected node into
 * a region, a stored outline or a geocoded marker. The outline (its name, encoded path and decoded
 * points) is set only through SetOutline, which saving and AreaCompleted read. Network work runs
 * through Lookup, which counts pending requests and emits lookupFinished after each answer.
 * District queries are throttled by a 500 ms timer and a 3 s pause, and serial counters let only
 * the latest district and bar answers change state.
 */
#include "places_controller.h"

#include <QUrl>
#include <cmath>
#include <stdexcept>

#include "app/layers/baidu_layer_switch.h"
#include "app/layers/same_area.h"
#include "app/page/page_scripts.h"
#include "app/services/page_wait.h"
#include "app/tools/text_file_dialog.h"
#include "app/widgets/failure_message.h"
#include "district_text.h"
#include "engine/core/atomic_file.h"
#include "engine/core/catalogue.h"
#include "engine/core/datum.h"
#include "engine/core/number_format.h"
#include "engine/core/profile_name.h"
#include "engine/core/text_helpers.h"
#include "engine/log/logger.h"
#include "engine/settings/settings.h"
#include "geodata/boundary/boundary_store.h"
#include "geodata/polyline/polyline_codec.h"
#include "geodata/search/geocoder.h"
#include "app/services/off_ui_thread.h"

namespace app {
namespace {

constexpr auto kDistrictPause = std::chrono::seconds(3);

QString Fixed8(double value) {
    return QString::fromStdString(engine::FormatFixed(value, 8));
}

// Days since 30 December 1899, as the settings keep times.
double ToDateTime(const QDateTime& time) {
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
    // For example, a time 36 hours after the origin gives 1.5.
    return static_cast<double>(origin.msecsTo(time)) / 86400000.0;
}

struct GeocodeResult {
    bool found = false;
    bool failed = false;  // the answer could not be had or read
    QString position;     // "lat,lng,zoom"
    QString address;
};

QStringList CoordTypeNames() {
    // The order matters: the dialog's encoding index picks from these three, and ExportBoundary
    // clamps it to 0..2 and casts it to a coordinate type.
    return {QStringLiteral("GPS坐标"), QStringLiteral("百度坐标 "), QStringLiteral("谷歌坐标")};
}

// Typed "lng,lat,..." text: at least two points, each on the globe. A point off it would make
// an area whose tile count is meaningless; text that is no number is left to the encoder.
bool TypedPointsInRange(const QString& text) {
    const QStringList values = text.split(QLatin1Char(','));
    // Four values make two points. A trailing odd value is never read by the loop below.
    if (values.size() < 4) {
        return false;
    }
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
        bool lngOk = false;
        bool latOk = false;
        const double lng = values[i].toDouble(&lngOk);
        const double lat = values[i + 1].toDouble(&latOk);
        // Only values that parsed are range-checked, so "190,25,109,25" fails here while
        // "x,25,109,25" passes.
        if ((lngOk && std::abs(lng) > 180.0) || (latOk && std::abs(lat) > 90.0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

PlacesController::PlacesController(Services& services, geodata_ui::ITextFileDialogs& textDialogs,
                                   engine::TSettings& settings, geodata::TBoundary& boundary,
                                   std::filesystem::path cachePath, QObject* parent)
    : QObject(parent),
      services_(services),
      textDialogs_(textDialogs),
      settings_(settings),
      boundary_(boundary),
      cachePath_(std::move(cachePath)) {
    tmrQueryDist_.setObjectName(QStringLiteral("tmrQueryDist"));
    // Ticks every 500 ms until QueryDistTick finds the pause over and stops the timer.
    tmrQueryDist_.setInterval(500);
    connect(&tmrQueryDist_, &QTimer::timeout, this, &PlacesController::QueryDistTick);
}

template <class Result, class Work, class Done>
void PlacesController::Lookup(Work work, Done done) {
    // pending_ goes up before the work starts and down before done runs, so done already sees its
    // own request finished.
    ++pending_;
    RunOffUiThread<Result>(this, std::move(work), [this, done = std::move(done)](Result result) {
        --pending_;
        done(std::move(result));
        emit lookupFinished();
    });
}

QString PlacesController::LastNodeText() const {
    return QString::fromStdString(settings_.GetStrSetting(engine::StrSetting::LastNodeText));
}

void PlacesController::SetLastNodeText(const QString& text) {
    settings_.SetStrSetting(engine::StrSetting::LastNodeText, text.toStdString());
}

void PlacesController::LoadCityTree(const QByteArray& bytes) {
    nodes_ = ParseCityTree(bytes);
    // Sized to nodes_ so that HasChildren can index it by node. Parent indexes are used unchecked,
    // so each one must be below the node count.
    childCount_.assign(nodes_.size(), 0);
    for (const auto& node : nodes_) {
        if (node.parent >= 0) {
            ++childCount_[static_cast<std::size_t>(node.parent)];
        }
    }
    // tvCityAddition: the last node whose text is LastNodeText ends up selected.
    const QString last = LastNodeText();
    int chosen = -1;
    if (!last.isEmpty()) {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            // There is no break, so with duplicate texts the last matching node wins; the
            // comparison ignores letter case.
            if (nodes_[i].text.compare(last, Qt::CaseInsensitive) == 0) {
                chosen = static_cast<int>(i);
            }
        }
    }
    // Cleared first, so a remembered text that matches no node leaves nothing selected and emits
    // no selectionChanged.
    selected_ = -1;
    if (chosen >= 0) {
        SelectNode(chosen);
    }
}

bool PlacesController::HasChildren(int node) const {
    return node >= 0 && node < static_cast<int>(childCount_.size()) &&
           childCount_[static_cast<std::size_t>(node)] > 0;
}

int PlacesController::Image(int node) const {
    const auto& n = nodes_.at(static_cast<std::size_t>(node));
    return CityImage(n.text, n.parent >= 0, HasChildren(node));
}

void PlacesController::SelectNode(int node) {
    // -1 is allowed: it clears the selection and still emits selectionChanged.
    if (node < -1 || node >= static_cast<int>(nodes_.size())) {
        return;
    }
    selected_ = node;
    emit selectionChanged(node);
}

int PlacesController::FindCityNode(const QString& text) {
    if (text.isEmpty() || nodes_.empty()) {
        return -1;
    }
    const QString wanted = text.toUpper();
    const int count = static_cast<int>(nodes_.size());
    // The search resumes after the current selection and wraps around. With 5 nodes and node 3
    // selected, nodes 4, 0, 1, 2 and 3 are tried in that order; with none selected, node 0 is
    // tried last.
    const int start = selected_ >= 0 ? selected_ + 1 : 1;
    for (int k = 0; k < count; ++k) {
        const int i = (start + k) % count;
        // A match is any node whose text contains the wanted text, ignoring letter case.
        if (nodes_[static_cast<std::size_t>(i)].text.toUpper().contains(wanted)) {
            SelectNode(i);
            return i;
        }
    }
    return -1;
}

void PlacesController::CityClick() {
    if (selected_ < 0) {
        return;
    }
    const CityNode node = nodes_.at(static_cast<std::size_t>(selected_));
    // Only levels 2 and 3 narrow the place search, but the node is remembered at any level.
    if (node.level == 2 || node.level == 3) {
        emit regionChanged(node.text);
    }
    SetLastNodeText(node.text);

    // On the 3D map no outline or marker is shown. The first 3D city whose name the node text
    // contains is switched to, and a node matching none does nothing.
    if (services_.page.MapType() == engine::TMapType::mtBaidu3D) {
        for (std::size_t i = 0; i < engine::Baidu3DCities.size(); ++i) {
            const QString city =
                QString::fromUtf8(engine::Baidu3DCities[i].data(), engine::Baidu3DCities[i].size());
            if (node.text.contains(city)) {
                // onSwitch3DCity, when it is set, replaces the default layer switch.
                if (onSwitch3DCity) {
                    onSwitch3DCity(static_cast<int>(i));
                } else {
                    SwitchBaiduLayer(settings_, services_.pageWait, engine::TMapType::mtBaidu3D,
                                     static_cast<int>(i));
                }
                break;
            }
        }
        return;
    }

    // The stored outline, possibly empty, replaces any previous one, so a click on a node without
    // a stored outline clears the outline before geocoding.
    SetOutline(node.text, QString::fromStdString(boundary_.GetLatLngs(node.text.toStdString())));
    if (!encodedPath_.isEmpty()) {
        ShowEncoded(encodedPath_);
        // The profile name is the node text followed by the map type's profile name.
        emit profileNameChanged(
            node.text + QString::fromStdString(engine::MakeProfileName(services_.page.MapType())));
        return;
    }
    Lookup<GeocodeResult>(
        [cache = cachePath_, address = node.text.toStdString()] {
            geodata::TGeocodeResponse response;
            GeocodeResult result;
            const geodata::LookupResult lookup = geodata::GeocodeAddress(cache, address, response);
            result.failed = lookup.Failed();
            if (lookup && response.Status == "OK") {
                result.found = true;
                result.position =
                    QString::fromStdString(engine::FormatFixed(response.location.lat, 8)) +
                    QLatin1Char(',') +
                    QString::fromStdString(engine::FormatFixed(response.location.lng, 8)) +
                    QStringLiteral(",5");
                result.address = QString::fromStdString(response.Formatted_address);
            }
            return result;
        },
        [this, name = node.text](GeocodeResult result) {
            if (result.found) {
                services_.page.RunScript(pagescript::AddMarker(result.position, result.address));
            } else if (result.failed) {
                emit lookupFailed(
                    QStringLiteral("“%1”的位置查询失败：无法读取地理编码服务的答复。").arg(name));
            }
        });
}

void PlacesController::LookupSelect(const TResponseData& value) {
    if (value.Title.empty()) {
        return;
    }
    const QString title = QString::fromStdString(value.Title);
    // A title contained in some node's text is treated as a click on that node. Otherwise the node
    // of the suggestion's city, if any, is selected, and a marker goes at the suggestion at zoom
    // 16.
    if (FindCityNode(title) >= 0) {
        CityClick();
    } else {
        FindCityNode(QString::fromStdString(value.City));
        services_.page.RunScript(
            pagescript::AddMarker(Fixed8(value.Location.Lat) + QLatin1Char(',') +
                                      Fixed8(value.Location.Lng) + QStringLiteral(",16"),
                                  title));
    }
    // Emitted in both cases, after any regionChanged from CityClick, so the suggestion's city is
    // the region announced last.
    emit regionChanged(QString::fromStdString(value.City));
}

void PlacesController::RequestDistrictQuery() {
    // Requests made while the timer runs merge into one query.
    if (!tmrQueryDist_.isActive()) {
        tmrQueryDist_.start();
    }
}

void PlacesController::QueryDistTick() {
    // After the first query, ticks within 3 s of the last query keep waiting. Before any query,
    // the first tick runs the query 500 ms after the request.
    if (queried_ && services_.clock.Now() - lastQuery_ < kDistrictPause) {
        return;
    }
    tmrQueryDist_.stop();
    QueryDistThread();
}

void PlacesController::QueryDistThread() {
    // With the bar switched off, no district is queried at all and the bar is hidden.
    if (!settings_.GetBoolSetting(engine::BoolSetting::ShowCurrentLocationBar)) {
        emit locationBarChanged(QString(), false);
        return;
    }
    // barSerial_ is separate from districtSerial_, and each discards the answers overtaken by a
    // later query.
    const int serial = ++barSerial_;
    QueryCurrentDistrict([this, serial](const CurrentDistrict& found) {
        // A bar answer for a centre the map has since left is not shown.
        if (serial != barSerial_) {
            return;
        }
        emit locationBarChanged(
            found.pathText.isEmpty() ? QString() : QStringLiteral("当前位置：") + found.pathText,
            !found.pathText.isEmpty());
    });
}

void PlacesController::QueryCurrentDistrict(std::function<void(const CurrentDistrict&)> done) {
    const double lat = settings_.GetFloatSetting(engine::FloatSetting::Latitude);
    const double lng = settings_.GetFloatSetting(engine::FloatSetting::Longitude);
    const int serial = ++districtSerial_;
    // Outside China no request is sent: the region is cleared and done gets empty text, which
    // hides the bar.
    if (engine::OutOfChina(lat, lng)) {
        emit regionChanged(QString());
        done(CurrentDistrict{});
        return;
    }
    struct DistrictAnswer {
        std::string district;
        bool failed = false;
    };
    Lookup<DistrictAnswer>(
        [cache = cachePath_, lat, lng] {
            DistrictAnswer answer;
            answer.failed = geodata::QueryDistrict(cache, lat, lng, answer.district).Failed();
            return answer;
        },
        [this, serial, done = std::move(done)](DistrictAnswer answer) {
            // A failure is reported, but the answer still goes on with whatever district text it
            // holds.
            if (answer.failed) {
                emit lookupFailed(QStringLiteral("当前位置查询失败：无法读取行政区服务的答复。"));
            }
            // An answer a later lookup overtook changes nothing: the later one decides.
            if (serial != districtSerial_) {
                // A stale answer still gives the bar its text, read the same way. It emits no
                // region, selects no node and records no query time.
                DistrictStep step;
                ReadDistrictAnswer(QString::fromStdString(answer.district),
                                   settings_.GetIntSetting(engine::IntSetting::ZoomLevel), step);
                done(CurrentDistrict{step.pathText, step.region});
                return;
            }
            done(DistrictAnswered(QString::fromStdString(answer.district)));
        });
}

PlacesController::CurrentDistrict PlacesController::DistrictAnswered(const QString& district) {
    DistrictStep step;
    // The zoom level is passed into the reading of the answer, and a false result means no
    // district was found.
    if (!ReadDistrictAnswer(district, settings_.GetIntSetting(engine::IntSetting::ZoomLevel),
                            step)) {
        // No district known here: the place search is no longer narrowed to the old one.
        emit regionChanged(QString());
        return {};
    }
    emit regionChanged(step.region);
    const QString last = LastNodeText();
    // Only a district different from the remembered node moves the tree selection and the focus.
    // The same place again leaves both alone.
    if (last != step.subPlace && last != step.name) {
        // The sub-place is preferred unless it is empty or the literal 市区, in which case the
        // district name is used.
        const QString place = !step.subPlace.isEmpty() && step.subPlace != QStringLiteral("市区")
                                  ? step.subPlace
                                  : step.name;
        FindCityNode(place);
        SetLastNodeText(place);
        emit focusMap();
    }
    // The time is stored twice: in the settings as days since the settings' origin, and as the
    // clock time the 3 s pause is measured from.
    settings_.SetFloatSetting(engine::FloatSetting::QueryDistTime,
                              ToDateTime(services_.clock.CurrentDateTime()));
    lastQuery_ = services_.clock.Now();
    queried_ = true;
    return {step.pathText, step.region};
}

void PlacesController::ShowEncoded(const QString& encodedPath) {
    services_.page.RunScript(pagescript::ShowBoundary(
        QString::fromStdString(geodata::PlainEncodedText(encodedPath.toStdString()))));
}

void PlacesController::SetOutline(const QString& name, const QString& encodedPath) {
    outlineName_ = name;
    encodedPath_ = encodedPath;
    // All three outline fields are set together here, so the name, path and points always describe
    // one outline.
    outlinePoints_ = geodata::TBoundary::OutlineArray(encodedPath.toStdString());
}

void PlacesController::AreaCompleted(const QString& results) {
    if (results.isEmpty() || encodedPath_.isEmpty()) {
        return;
    }
    // Results arrive with ';' between points and become one comma-separated list for StrToArray.
    const std::string area = QString(results).replace(u';', u',').toStdString();
    if (!SameArea(geodata::TBoundary::StrToArray(area), outlinePoints_)) {
        // A completed area that differs from the outline drops the whole outline, name included.
        SetOutline(QString(), QString());
    }
}

void PlacesController::TaskAreaLoaded(const QString& coordinates) {
    std::string encoded;
    try {
        // EncodePath throws on text it cannot read. The outline is then cleared rather than left
        // as the previous one.
        encoded = geodata::TBoundary::EncodePath(coordinates.toStdString());
    } catch (const std::exception& error) {
        engine::AppendLog("Task area cannot be read as an outline: " + std::string(error.what()));
        SetOutline(QString(), QString());
        return;
    }
    // The task area takes the name of the remembered node.
    SetOutline(LastNodeText(), QString::fromStdString(encoded));
}

void PlacesController::GetPartitionDistrict() {
    GetPartitionDistrict(LastNodeText());
}

void PlacesController::GetPartitionDistrict(const QString& name) {
    struct DistrictsAnswer {
        geodata::TPartitionDistricts districts;
        bool failed = false;
    };
    Lookup<DistrictsAnswer>(
        [cache = cachePath_, text = name.toStdString()] {
            DistrictsAnswer answer;
            answer.failed =
                geodata::SearchPartitionDistricts(cache, text, answer.districts).Failed();
            return answer;
        },
        [this, name](DistrictsAnswer answer) {
            const geodata::TPartitionDistricts& districts = answer.districts;
            if (answer.failed) {
                emit lookupFailed(
                    QStringLiteral("“%1”的边界线查询失败：无法读取边界服务的答复。").arg(name));
                return;
            }
            // Only the first district's points are used. An answer without points leaves the
            // current outline unchanged.
            if (districts.empty() || districts.front().coords.empty()) {
                return;
            }
            std::string encoded;
            try {
                // Encoded with precision 0.00001, the same as typed points in ShowBoundOnMap.
                encoded = geodata::TGPolyLine(0.00001).EncodePoints(districts.front().coords, true);
            } catch (const std::exception& error) {
                engine::AppendLog("District outline of " + name.toStdString() +
                                  " cannot be read: " + error.what());
                return;
            }
            // The outline keeps the name it was asked for, whatever the map shows later. That
            // place is also the one a new task is named after, as after a click on it.
            SetOutline(name, QString::fromStdString(encoded));
            SetLastNodeText(name);
            // The encoded path goes to the clipboard before it is drawn on the map.
            emit copyToClipboard(encodedPath_);
            ShowEncoded(encodedPath_);
        });
}

void PlacesController::SavePartitionDistrict() {
    if (!CanSavePartitionDistrict()) {
        return;
    }
    try {
        // Saved under the outline's own name, which may differ from the currently selected node.
        boundary_.Save(outlineName_.toStdString(), encodedPath_.toStdString());
    } catch (const std::exception& error) {
        services_.messages.ShowError(
            FailureMessage(QStringLiteral("“%1”的边界线未能保存。").arg(outlineName_), error));
    }
}

bool PlacesController::CanExportBoundary() const {
    return coordinates && !coordinates().isEmpty();
}

void PlacesController::ExportBoundary() {
    if (!CanExportBoundary()) {
        return;
    }
    const QString area = coordinates();
    geodata_ui::TextFileRequest request;
    if (selected_ >= 0) {
        // For the default file name, a node with children or without a parent uses its own text,
        // and a leaf is prefixed with its parent's text, so parent "A" and leaf "B" give "AB".
        const CityNode& node = nodes_.at(static_cast<std::size_t>(selected_));
        request.fileName = HasChildren(selected_) || node.parent < 0
                               ? node.text
                               : nodes_.at(static_cast<std::size_t>(node.parent)).text + node.text;
    }
    request.defaultExt = QStringLiteral("kml");
    request.filter = QStringLiteral(
        "Microsoft Excel (*.xls)|*.xls|文本文件(*.txt)|*.txt|Google Earth (*.kml)|*.kml|GeoJSON "
        "(*.json)|*.json");
    request.filterIndex = boundaryFilterIndex_;
    request.encodings = CoordTypeNames();
    request.encodingIndex = boundaryEncodingIndex_;
    const bool ok = textDialogs_.ExecuteSave(request);
    // The encoding choice is kept even when the dialog is cancelled, while the filter choice is
    // kept only after an accepted save.
    boundaryEncodingIndex_ = request.encodingIndex;
    if (!ok || request.fileName.isEmpty()) {
        return;
    }
    boundaryFilterIndex_ = request.filterIndex;
    // Clamped to the three coordinate types listed in CoordTypeNames.
    const int type = std::clamp(request.encodingIndex, 0, 2);
    const std::filesystem::path file = request.fileName.toStdString();
    try {
        // Filter indexes are 1-based over the four filter entries: 1 and 2 write tab- and
        // comma-separated text, 3 writes KML and 4 writes GeoJSON.
        switch (request.filterIndex) {
            case 1:
            case 2: {
                emit copyToClipboard(
                    QString::fromStdString(geodata::TBoundary::EncodePath(area.toStdString())));
                const QString sep =
                    request.filterIndex == 1 ? QStringLiteral("\t") : QStringLiteral(",");
                const QStringList lines = BoundaryExportLines(area, type, sep);
                // A UTF-8 BOM comes first, and CRLF follows every line, including the last.
                const std::string bytes = std::string(engine::kUtf8Bom) +
                                          lines.join(QStringLiteral("\r\n")).toStdString() + "\r\n";
                std::string error;
                if (!engine::WriteFileAtomic(file, bytes, &error)) {
                    throw std::runtime_error(error);
                }
                // Only the text exports are opened after they are written.
                services_.opener.Open(QUrl::fromLocalFile(request.fileName));
                break;
            }
            case 3:
                geodata::TBoundary::SaveToFile(area.toStdString(), file,
                                               static_cast<engine::TCoordType>(type));
                break;
            case 4:
                geodata::TBoundary::DumpGeoJSON(area.toStdString(), file,
                                                static_cast<engine::TCoordType>(type));
                break;
            default:
                // Any other index writes nothing and does not store the filter index.
                return;
        }
    } catch (const std::exception& error) {
        services_.messages.ShowError(
            FailureMessage(QStringLiteral("边界未能导出到“%1”。").arg(request.fileName), error));
        return;
    }
    // Reached only after a successful write.
    settings_.SetIntSetting(engine::IntSetting::ExportBoundaryDlgFilterIndex, request.filterIndex);
}

void PlacesController::ShowBoundOnMap(const QString& text) {
    if (!CanShowBoundOnMap(text)) {
        return;
    }
    std::string encoded;
    try {
        if (!TypedPointsInRange(text)) {
            // Thrown so that range errors share the encoder's error path and message.
            throw std::out_of_range("typed point outside the globe");
        }
        encoded = geodata::TGPolyLine(0.00001).EncodePointsEx(text.toStdString());
    } catch (const std::exception&) {
        services_.messages.ShowError(QStringLiteral("坐标格式不正确：") + text);
        return;
    }
    SetOutline(LastNodeText(), QString::fromStdString(encoded));
    ShowEncoded(encodedPath_);
}

void PlacesController::UseCurrentView() {
    services_.page.RunScript(pagescript::ShowCurrentView());
}

QString PlacesController::ShowBoundHelp() {
    services_.messages.ShowInfo(
        QStringLiteral(
            "请输入经纬度,经纬度之间用逗号隔开,至少两个点。\r\n\r\n三个以上点，可组成一个闭合的多"
            "边形,\r\n例如:110.56641,25.41847,109.93469,25.02091\r\n\r\n然后点击【显示范"
            "围】,就会在地图上显示输入坐标的范围。"),
        QStringLiteral("帮助"));
    // Returns the same example coordinates that the help text shows.
    return QStringLiteral("110.56641,25.41847,109.93469,25.02091");
}

}  // namespace app
