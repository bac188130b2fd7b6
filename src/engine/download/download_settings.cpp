/*
 * Copies settings into the download engine's snapshot types and keeps a UrlSettingsFeed current.
 * DownloadSettingsFrom and UrlSettingsFrom each take a snapshot at call time. FollowUrlSettings
 * subscribes to setting changes. It republishes a fresh UrlSettings snapshot only when a changed
 * setting is one that IsUrlSetting lists. LoggerSink adapts AppendLog to the engine's log sink.
 * SettingsTileVersionStore writes tile versions reported by name into the matching string
 * settings.
 */
#include "engine/download/download_settings.h"

#include <optional>
#include <utility>

#include "engine/log/logger.h"

namespace engine {

// Values are copied, so later changes to `settings` are not seen by this result.
DownloadSettings DownloadSettingsFrom(const TSettings& settings) {
    DownloadSettings out;
    out.OutPutDirectory = settings.GetStrSetting(StrSetting::OutPutDirectory);
    out.MapTypeIndex = settings.GetIndexSetting(IntSetting::MapTypeIndex);
    out.FailedTryTimes = settings.GetIntSetting(IntSetting::FailedTryTimes);
    out.OverWriteDownload = settings.GetBoolSetting(BoolSetting::OverWriteDownload);
    out.LogFileName = settings.GetStrSetting(StrSetting::LogFileName);
    out.DownloadDelay = settings.GetIntSetting(IntSetting::DownloadDelay);
    out.UserAgent = settings.GetStrSetting(StrSetting::UserAgent);
    out.ProxyType = settings.GetIndexSetting(IntSetting::ProxyType);
    out.ProxyHost = settings.GetStrSetting(StrSetting::ProxyHost);
    out.ProxyPort = settings.GetStrSetting(StrSetting::ProxyPort);
    out.ProxyUser = settings.GetStrSetting(StrSetting::ProxyUser);
    out.ProxyPass = settings.GetStrSetting(StrSetting::ProxyPass);
    return out;
}

// IsUrlSetting must list exactly the settings read here. A setting missing there would change
// without the feed hearing of it.
UrlSettings UrlSettingsFrom(const TSettings& settings) {
    UrlSettings out;
    out.MapLanguageCode = settings.GetStrSetting(StrSetting::MapLanguageCode);
    out.MapSeverIndex = settings.GetIndexSetting(IntSetting::MapSeverIndex);
    out.SatMapTileVer = settings.GetStrSetting(StrSetting::SatMapTileVer);
    out.RoadMapTileVer = settings.GetStrSetting(StrSetting::RoadMapTileVer);
    out.DownloadNoLabel = settings.GetBoolSetting(BoolSetting::DownloadNoLabel);
    out.BigFontMode = settings.GetBoolSetting(BoolSetting::BigFontMode);
    out.TiandituIndex = settings.GetIndexSetting(IntSetting::TiandituIndex);
    out.BNormalUDT = settings.GetStrSetting(StrSetting::BNormalUDT);
    out.BNormalVer = settings.GetStrSetting(StrSetting::BNormalVer);
    out.BSatelliteUDT = settings.GetStrSetting(StrSetting::BSatelliteUDT);
    out.BSatelliteVer = settings.GetStrSetting(StrSetting::BSatelliteVer);
    out.BSatelliteStreetUDT = settings.GetStrSetting(StrSetting::BSatelliteStreetUDT);
    out.BSatelliteStreetVer = settings.GetStrSetting(StrSetting::BSatelliteStreetVer);
    return out;
}

namespace {

// The settings UrlSettingsFrom reads.
bool IsUrlSetting(SettingKind kind, int index) {
    // The index is interpreted through the enum of its kind. SatMapTileVerNew is not listed, so
    // changing it never refreshes the feed.
    switch (kind) {
        case SettingKind::Boolean:
            return index == static_cast<int>(BoolSetting::DownloadNoLabel) ||
                   index == static_cast<int>(BoolSetting::BigFontMode);
        case SettingKind::Integer:
            return index == static_cast<int>(IntSetting::MapSeverIndex) ||
                   index == static_cast<int>(IntSetting::TiandituIndex);
        case SettingKind::String:
            switch (static_cast<StrSetting>(index)) {
                case StrSetting::MapLanguageCode:
                case StrSetting::SatMapTileVer:
                case StrSetting::RoadMapTileVer:
                case StrSetting::BNormalUDT:
                case StrSetting::BNormalVer:
                case StrSetting::BSatelliteUDT:
                case StrSetting::BSatelliteVer:
                case StrSetting::BSatelliteStreetUDT:
                case StrSetting::BSatelliteStreetVer:
                    return true;
                default:
                    return false;
            }
        case SettingKind::Float:
            return false;
    }
    // Reached only for a kind value outside the enum.
    return false;
}

}  // namespace

// The subscription captures `settings` by reference, so it must not outlive it, and `feed` must
// not be null. Each relevant change rebuilds the whole UrlSettings, not just the changed field.
// `keep` may then adjust it before it is published.
SettingChanges::Subscription FollowUrlSettings(TSettings& settings,
                                               std::shared_ptr<UrlSettingsFeed> feed,
                                               std::function<void(UrlSettings&)> keep) {
    return settings.Changes().Subscribe(
        [&settings, feed = std::move(feed), keep = std::move(keep)](SettingKind kind, int index) {
            if (!IsUrlSetting(kind, index)) {
                return;
            }
            // Rebuilt from the settings as they are now, so changes made in quick succession each
            // publish the full current state.
            UrlSettings next = UrlSettingsFrom(settings);
            if (keep) {
                keep(next);
            }
            feed->Set(std::move(next));
        });
}

// The file name arrives as a string and is turned into a path for each message.
DownloadLogSink LoggerSink() {
    return [](const std::string& message, const std::string& file) {
        AppendLog(message, std::filesystem::path(file));
    };
}

namespace {

// The match is exact and case-sensitive. Unlike IsUrlSetting, this table includes
// SatMapTileVerNew.
std::optional<StrSetting> VersionSetting(std::string_view name) {
    static const std::pair<std::string_view, StrSetting> kNames[] = {
        {"RoadMapTileVer", StrSetting::RoadMapTileVer},
        {"SatMapTileVer", StrSetting::SatMapTileVer},
        {"SatMapTileVerNew", StrSetting::SatMapTileVerNew},
        {"BNormalUDT", StrSetting::BNormalUDT},
        {"BNormalVer", StrSetting::BNormalVer},
        {"BSatelliteUDT", StrSetting::BSatelliteUDT},
        {"BSatelliteVer", StrSetting::BSatelliteVer},
        {"BSatelliteStreetUDT", StrSetting::BSatelliteStreetUDT},
        {"BSatelliteStreetVer", StrSetting::BSatelliteStreetVer},
    };
    for (const auto& [known, setting] : kNames) {
        if (known == name) {
            return setting;
        }
    }
    return std::nullopt;
}

}  // namespace

void SettingsTileVersionStore::StoreTileVersion(std::string_view name, const std::string& value) {
    // Names outside the table are ignored without an error.
    if (const auto setting = VersionSetting(name)) {
        settings_.SetStrSetting(*setting, value);
    }
}

}  // namespace engine
