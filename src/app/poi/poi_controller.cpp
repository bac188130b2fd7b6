/*
 * Runs the POI search and keeps its results for the panel. Search builds the request from the key,
 * region and area, may wait for the district step, and then StartPaging fetches pages on a
 * thread-pool worker. The worker posts each page, and then an end marker, back to the UI thread.
 * PageArrived and SearchEnded drop anything whose serial is not the current search's, so a newer
 * search always wins. Rows_ grows only in PageArrived and is cleared only by Search. A per-search
 * shared atomic flag lets Cancel and the destructor stop the worker between pages. AllPOI2Map
 * copies the rows and places markers in slices through PlaceFrom; bumping placeRun_ ends a running
 * placement.
 */
#include "poi_controller.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include "app/page/page_scripts.h"
#include "app/tools/text_file_dialog.h"
#include "app/widgets/failure_message.h"
#include "engine/core/datum.h"
#include "engine/download/installed_data.h"
#include "engine/settings/settings.h"
#include "geodata/boundary/boundary_store.h"
#include "geodata/export/poi_export.h"

namespace app {

// One page's result as posted from the worker to the UI thread. Total is the service's count, or
// -1 when the response status is not "0".
struct PoiController::Page {
    std::vector<geodata::TPOIData> places;
    int total = 0;
    bool failed = false;  // no answer could be had or read, or the service reported a fault
};

namespace {

// Places asked for per page. It also divides the reported total into the progress maximum, so 95
// places give a maximum of 4.
constexpr int kPageSize = 20;
// With a limited key the worker stops after this many pages: 5 × 20 = 100 places at most, as the
// info message says.
constexpr int kLimitedPages = 5;
// Putting rows on the map yields to the event loop after row 0 and after every 50th row.
constexpr int kPlaceStep = 50;

// Layers whose Google tiles are not shifted, so places go there in WGS-84.
bool UnshiftedLayer(int layer) {
    return layer == 5 || layer == 16 || (layer >= 22 && layer <= 24) ||
           (layer >= 33 && layer <= 37);
}

}  // namespace

// The services, dialogs and settings are held by reference, so they must outlive the controller.
PoiController::PoiController(Services& services, geodata_ui::ITextFileDialogs& textDialogs,
                             engine::TSettings& settings, std::filesystem::path cachePath,
                             QObject* parent)
    : QObject(parent),
      services_(services),
      textDialogs_(textDialogs),
      settings_(settings),
      cachePath_(std::move(cachePath)) {
    iconFile = engine::InstalledDataFile("marker-icon.png");
}

PoiController::~PoiController() {
    // A worker still running stops at its next page.
    if (canceled_) {
        canceled_->store(true);
    }
}

// Ignores an empty keyword, and any call while searching_ is set, so this controller runs only one
// search at a time.
void PoiController::Search(const QString& keyword, const QString& tag) {
    if (keyword.isEmpty() || searching_) {
        return;
    }
    const QString ownKey =
        QString::fromStdString(settings_.GetStrSetting(engine::StrSetting::BaiduAK));
    QString key = ownKey;
    bool limited = false;
    // Without an own key the built-in key is used and the search is limited. An own key equal to
    // the built-in one (compared case-insensitively) is limited too.
    if (ownKey.isEmpty()) {
        key = QString::fromLatin1(kBuiltInBaiduKey);
        limited = true;
        services_.messages.ShowInfo(QStringLiteral(
            "请在菜单“工具”→“设置”→“其他设置”中填写“百度地图密钥”，否则每次最多只能搜索"
            "100条信息。"));
    } else {
        limited = ownKey.compare(QString::fromLatin1(kBuiltInBaiduKey), Qt::CaseInsensitive) == 0;
    }
    // Keyword and tag are saved before the search starts, so they persist even when it finds
    // nothing.
    settings_.SetStrSetting(engine::StrSetting::POIKeyWord, keyword.toStdString());
    settings_.SetStrSetting(engine::StrSetting::POIQueryTag, tag.toStdString());

    geodata::TRequestParams params;
    params.Keyword = keyword.toStdString();
    params.PageSize = kPageSize;
    params.Tag = tag.toStdString();
    params.ak = key.toStdString();
    params.Key = params.ak;
    // Each hook is optional; an unset one counts as empty. "城区" becomes "市" both here and in the
    // district callback's result.
    QString regionText = region ? region() : QString();
    regionText.replace(QStringLiteral("城区"), QStringLiteral("市"));
    params.Region = regionText.toStdString();
    // Without the location bar the region may be stale: the district step comes first.
    const bool lookupDistrict = locationBarVisible && !locationBarVisible() && queryDistrict;
    const QString area = coordinates ? coordinates() : QString();
    if (!area.isEmpty()) {
        // Four vertices make a rectangle; two corners stand for one as well.
        params.IsBound = geodata::TBoundary::StrToArray(area.toStdString()).size() == 4;
        double maxX = 0, minX = 0, maxY = 0, minY = 0;
        // When GetBounds fails, Bounds stays unset; IsBound is still taken from the vertex count.
        if (geodata::TBoundary::GetBounds(area.toStdString(), maxX, minX, maxY, minY)) {
            // TGLatLng takes latitude first, so Y is latitude and X is longitude, matching the
            // area's "lng,lat" pairs.
            engine::TGLatLng sw{minY, minX};
            engine::TGLatLng ne{maxY, maxX};
            // The GCJ-02 corners are turned into BD-09 unless the page shows the Baidu map, where
            // they are passed on unchanged.
            if (!services_.page.IsBaiduMap()) {
                sw = engine::GCJ02ToBD09LatLng(sw);
                ne = engine::GCJ02ToBD09LatLng(ne);
            }
            params.Bounds = geodata::FormatSearchBounds(sw.lat, sw.lng, ne.lat, ne.lng);
        }
    }
    // Default export file name is the region followed by the keyword. The district step overwrites
    // it with the city it finds.
    exportName_ = regionText + keyword;

    StopPlacing();  // its rows are the list this search replaces
    searching_ = true;
    progress_ = 0;
    progressMax_ = 0;
    rows_.clear();
    failedPage_ = -1;
    // The reset signals go out before any worker starts, so the panel empties its list and notice
    // before the new search's first rowsAdded.
    emit rowsReset();
    emit progressChanged(0, 0);
    SetNotice(QString());
    emit searchStateChanged();

    // The serial tags every page and end the worker posts. Bumping it here makes callbacks of any
    // earlier search fall through their serial checks.
    const int serial = ++serial_;
    // A fresh flag, not a reset of the old one, so an earlier worker that still holds its flag
    // keeps its own cancel state.
    canceled_ = std::make_shared<std::atomic<bool>>(false);
    if (!lookupDistrict) {
        StartPaging(serial, std::move(params), limited);
        return;
    }
    // The district answer may arrive after the controller is gone or after a newer search began.
    // The QPointer and serial check drop it then; params is a mutable copy so it can be moved on.
    QPointer<PoiController> self(this);
    queryDistrict([self, serial, params, limited, keyword](const QString& region) mutable {
        if (!self || serial != self->serial_) {
            return;
        }
        QString found = region;
        found.replace(QStringLiteral("城区"), QStringLiteral("市"));
        params.Region = found.toStdString();
        self->exportName_ = found + keyword;
        self->StartPaging(serial, std::move(params), limited);
    });
}

void PoiController::StartPaging(int serial, geodata::TRequestParams params, bool limited) {
    QPointer<PoiController> self(this);
    // The worker gets copies of the cache path and the flag's shared_ptr, and reaches the
    // controller only through post, so it reads no controller members.
    QThreadPool::globalInstance()->start([self, serial, params = std::move(params), limited,
                                          cache = cachePath_, canceled = canceled_]() mutable {
        // Post queues the call on the application object's thread and runs it there only if the
        // controller still exists.
        auto post = [self](auto call) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, call = std::move(call)]() mutable {
                    if (self) {
                        call(*self);
                    }
                },
                Qt::QueuedConnection);
        };
        geodata::TPOISearcher searcher(cache);
        geodata::TResponse response;
        int requested = 0;
        do {
            params.PageIndex = requested;
            Page page;
            page.places = searcher.Get(params, response);
            page.failed = searcher.LastResult().Failed();
            // Requested counts pages asked for. It is raised before the loop test, so after page 0
            // it is 1.
            ++requested;
            // A non-"0" status gives total -1, which PageArrived leaves out of the progress
            // maximum.
            page.total = response.status == "0" ? response.total : -1;
            const bool failed = page.failed;
            post([serial, page = std::move(page)](PoiController& c) {
                c.PageArrived(serial, page);
            });
            // A service that fails is not asked for the remaining pages.
            if (failed || (limited && requested >= kLimitedPages)) {
                break;
            }
        } while (kPageSize * requested <= response.total && !canceled->load());
        // Queued calls to one receiver run in posting order, so SearchEnded comes after every page
        // of its search.
        post([serial, limited, total = response.total](PoiController& c) {
            c.SearchEnded(serial, limited, total);
        });
    });
}

void PoiController::PageArrived(int serial, const Page& page) {
    // Rows of an earlier search never mix with a newer one.
    if (serial != serial_) {
        return;
    }
    const int first = static_cast<int>(rows_.size());
    for (const auto& place : page.places) {
        // After a cancel, a page's rows stop being added even mid-page, while progress still
        // advances below.
        if (canceled_->load()) {
            break;
        }
        rows_.push_back(place);
    }
    if (static_cast<int>(rows_.size()) > first) {
        emit rowsAdded(first, static_cast<int>(rows_.size()) - first);
    }
    if (page.total > 0) {
        // Integer division: total 95 gives maximum 4 though five pages arrive. The panel's bar
        // takes the larger of position and maximum.
        progressMax_ = page.total / kPageSize;
    }
    if (page.failed && failedPage_ < 0) {
        // Only the first failed page is kept. Since pages arrive in order, progress_ is the index
        // of the page now arriving.
        failedPage_ = progress_;
    }
    ++progress_;
    emit progressChanged(progress_, progressMax_);
}

void PoiController::SearchEnded(int serial, bool limited, int total) {
    if (serial != serial_) {
        return;
    }
    // A limited search shows the service's total, and the others show the rows listed. A 300-place
    // result with the built-in key shows [300] with at most 100 rows.
    title_ = QStringLiteral("POI下载 [") +
             QString::number(limited ? total : static_cast<int>(rows_.size())) + QLatin1Char(']');
    emit titleChanged(title_);
    const int listed = static_cast<int>(rows_.size());
    // A failure is reported even after a cancel; only the nothing-found notice is suppressed by
    // it.
    if (failedPage_ >= 0 && listed == 0) {
        SetNotice(QStringLiteral(
            "POI搜索失败：无法读取搜索服务的答复，请检查网络和百度地图密钥后再试。"));
    } else if (failedPage_ >= 0) {
        SetNotice(QStringLiteral("POI搜索未完成：第%1页无法读取，已列出%2条。")
                      .arg(failedPage_ + 1)
                      .arg(listed));
    } else if (listed == 0 && !canceled_->load()) {
        SetNotice(QStringLiteral("没有找到符合条件的地点。"));
    }
    // Searching_ is cleared before the automatic placement, so CanAllPOI2Map can hold and the
    // panel refreshes before the placement signals.
    searching_ = false;
    emit searchStateChanged();
    if (settings_.GetBoolSetting(engine::BoolSetting::AutoCreatePOIMarker)) {
        AllPOI2Map();
    }
}

// Emits only on a real change, so clearing an already empty notice at each search start sends
// nothing.
void PoiController::SetNotice(const QString& notice) {
    if (notice != notice_) {
        notice_ = notice;
        emit noticeChanged(notice_);
    }
}

void PoiController::Cancel() {
    if (!searching_ || !services_.messages.AskYesNo(QStringLiteral("确定要取消搜索吗？"))) {
        return;
    }
    // The question's loop may have let the search end meanwhile.
    if (searching_ && canceled_) {
        // The flag stops the worker after its current page and keeps PageArrived from adding rows.
        // Searching_ stays set until the end arrives, so only the cancel button hides now.
        canceled_->store(true);
        emit cancelHidden();
    }
}

// Rows hold BD-09. The Baidu map takes them as they are, other maps get GCJ-02, and layers
// UnshiftedLayer accepts get WGS-84 from that.
engine::TGLatLng PoiController::PagePosition(const engine::TGLatLng& bd09) const {
    if (services_.page.IsBaiduMap()) {
        return bd09;
    }
    const engine::TGLatLng gcj = engine::BD09ToGCJ02LatLng(bd09);
    return UnshiftedLayer(static_cast<int>(services_.page.MapType())) ? engine::GCJ02ToWGS84(gcj)
                                                                      : gcj;
}

void PoiController::RowClick(int row) {
    // A row outside the list, such as -1, is ignored.
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    const auto& place = rows_[static_cast<std::size_t>(row)];
    services_.page.RunScript(
        pagescript::AddNewMarker(row, PagePosition(place.location), place, true));
}

void PoiController::AllPOI2Map() {
    // Raising placeRun_ makes any slice of an earlier placement return at its run check.
    const int run = ++placeRun_;
    // A copy: nothing here may see rows that a new search replaces.
    auto places = std::make_shared<const std::vector<geodata::TPOIData>>(rows_);
    placing_ = true;
    emit placeProgress(0, static_cast<int>(places->size()));
    emit placingChanged();
    // Overlays are cleared once, before the first slice, so every marker of this run accumulates
    // on the page.
    services_.page.RunScript(pagescript::ClearAllOverlays());
    PlaceFrom(run, std::move(places), 0);
}

void PoiController::PlaceFrom(int run, std::shared_ptr<const std::vector<geodata::TPOIData>> places,
                              int first) {
    const int count = static_cast<int>(places->size());
    int next = first;
    while (next < count) {
        // A page call may have let a new search or placement begin.
        if (run != placeRun_) {
            return;
        }
        const int row = next++;
        const auto& place = (*places)[static_cast<std::size_t>(row)];
        services_.page.RunScript(
            pagescript::AddNewMarker(row, PagePosition(place.location), place, false));
        emit placeProgress(next, count);
        // Slices are row 0 alone, then rows 1–50, then 51–100 and so on, since the break follows
        // each row divisible by 50.
        if (row % kPlaceStep == 0) {
            break;
        }
    }
    if (run != placeRun_) {
        return;
    }
    if (next < count) {
        // The zero timer lets the event loop run between slices. It is tied to this object, so a
        // pending slice is dropped if the controller is destroyed.
        QTimer::singleShot(0, this, [this, run, places = std::move(places), next]() mutable {
            PlaceFrom(run, std::move(places), next);
        });
        return;
    }
    placing_ = false;
    emit placingChanged();
}

void PoiController::StopPlacing() {
    // Any pending slice sees the changed run and returns without touching placing_.
    ++placeRun_;
    if (placing_) {
        placing_ = false;
        emit placingChanged();
    }
}

void PoiController::Export() {
    if (!CanExport()) {
        return;
    }
    geodata_ui::TextFileRequest request;
    request.defaultExt = QStringLiteral("kmz");
    request.filter = QStringLiteral("Google Earth (*.kmz)|*.kmz|Microsoft Excel (*.xls)|*.xls");
    request.filterIndex = exportFilterIndex_;
    request.fileName = exportName_;
    request.encodings = {QStringLiteral("GPS坐标"), QStringLiteral("百度坐标 "),
                         QStringLiteral("谷歌坐标")};
    request.encodingIndex = exportEncodingIndex_;
    // The export writes the rows listed when the dialog opened, even if a search changes rows_
    // while it is open.
    const std::vector<geodata::TPOIData> places = rows_;
    const bool ok = textDialogs_.ExecuteSave(request);
    // The encoding choice is remembered even when the dialog is canceled; the filter choice only
    // when a file was chosen.
    exportEncodingIndex_ = request.encodingIndex;
    if (!ok || request.fileName.isEmpty()) {
        return;
    }
    exportFilterIndex_ = request.filterIndex;
    // Kind is the chosen filter's position counted from 0, from the dialog's 1-based index.
    const int kind = request.filterIndex - 1;
    try {
        geodata::ExportPOIs(
            request.fileName.toStdString(), kind, places,
            static_cast<engine::TCoordType>(std::clamp(request.encodingIndex, 0, 2)), iconFile);
    } catch (const std::exception& error) {
        services_.messages.ShowError(
            FailureMessage(QStringLiteral("信息点未能导出到“%1”。").arg(request.fileName), error));
        return;
    }
    // Only the spreadsheet is opened after writing.
    if (kind == geodata::kExportXls) {
        services_.opener.Open(QUrl::fromLocalFile(request.fileName));
    }
}

// Marker ids are the row numbers passed to AddNewMarker. A non-numeric id or a row outside the
// list gives -1.
int PoiController::MarkerRow(const QString& id) const {
    bool ok = false;
    const int row = id.toInt(&ok);
    return ok && row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

void PoiController::ClosePanel() {
    services_.messages.ShowInfo(QStringLiteral("关闭后，可在菜单“工具”→“POI下载”中重新打开。"));
    settings_.SetBoolSetting(engine::BoolSetting::ShowPOISearchBar, false);
    emit panelShownChanged(false);
}

void PoiController::SetPanelShown(bool shown) {
    // The location bar is turned on whichever way the panel goes.
    settings_.SetBoolSetting(engine::BoolSetting::ShowPOISearchBar, shown);
    settings_.SetBoolSetting(engine::BoolSetting::ShowCurrentLocationBar, true);
    emit panelShownChanged(shown);
}

}  // namespace app
