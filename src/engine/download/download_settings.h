#pragma once
// The download workers' view of the settings store and the logger: the per-task snapshot taken
// when a task starts, the URL settings read again for every tile, the task log, and the store
// the tile-version probe writes to.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/download/download_plan.h"
#include "engine/download/tile_version_probe.h"
#include "engine/download/url_builder.h"
#include "engine/settings/settings.h"

namespace engine {

// OutPutDirectory, MapTypeIndex, FailedTryTimes, OverWriteDownload, LogFileName, DownloadDelay,
// UserAgent and the proxy, as the settings hold them now.
DownloadSettings DownloadSettingsFrom(const TSettings& settings);

// The settings the URL builder reads.
UrlSettings UrlSettingsFrom(const TSettings& settings);

// Keeps `feed` in step with the store: every later write of a setting the URL builder reads,
// whoever writes it, publishes the stored values to the feed, after `keep` has adjusted them
// (a task keeps the grid and tile form its rectangles were made with). Until the subscription
// ends; it may run on any writer's thread.
[[nodiscard]] SettingChanges::Subscription FollowUrlSettings(
    TSettings& settings, std::shared_ptr<UrlSettingsFeed> feed,
    std::function<void(UrlSettings&)> keep = {});

// Log lines of the workers go to the logger (the task's log, or the daily log without a name).
DownloadLogSink LoggerSink();

// Stores probed tile versions through the settings setters (a default value removes the key).
class SettingsTileVersionStore : public ITileVersionStore {
  public:
    explicit SettingsTileVersionStore(TSettings& settings) : settings_(settings) {}
    void StoreTileVersion(std::string_view name, const std::string& value) override;

  private:
    TSettings& settings_;
};

}  // namespace engine
