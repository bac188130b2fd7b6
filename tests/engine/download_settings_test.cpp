// The download engine over the real settings store and logger: the task snapshot, the probe
// writing tile versions into the settings file, and failed tiles in the task's log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "download_fixture.h"
#include "engine/download/download_settings.h"
#include "engine/settings/settings.h"
#include "support/settings_paths_in.h"

using namespace engine;
namespace ta = testsupport::tileanswers;

namespace {

// Every settings store these tests open keeps its files inside the given temporary folder, so the
// real store is never read or written.
SettingsPaths PathsIn(const testsupport::TempDir& dir) {
    return testsupport::SettingsPathsIn(dir);
}

}  // namespace

// The test writes each setting with a value that is easy to tell apart, including an edge value of
// zero for FailedTryTimes, then checks that DownloadSettingsFrom and UrlSettingsFrom copy them
// field by field.
TEST(DownloadSettings, TaskSnapshotAndUrlSettingsComeFromTheirSettings) {
    testsupport::TempDir dir;
    TSettings settings(PathsIn(dir));
    settings.SetStrSetting(StrSetting::OutPutDirectory, (dir / "tiles").string());
    settings.SetIntSetting(IntSetting::MapTypeIndex, 41);
    settings.SetIntSetting(IntSetting::FailedTryTimes, 0);
    settings.SetIntSetting(IntSetting::DownloadDelay, 7);
    settings.SetBoolSetting(BoolSetting::OverWriteDownload, true);
    settings.SetStrSetting(StrSetting::LogFileName, "/x/task.log");
    settings.SetStrSetting(StrSetting::UserAgent, "agent/1");
    settings.SetIntSetting(IntSetting::ProxyType, 1);
    settings.SetStrSetting(StrSetting::ProxyHost, "proxy.lan");
    settings.SetStrSetting(StrSetting::ProxyPort, "3128");
    settings.SetBoolSetting(BoolSetting::DownloadNoLabel, true);
    settings.SetStrSetting(StrSetting::RoadMapTileVer, "123456789");
    settings.SetStrSetting(StrSetting::BSatelliteStreetVer, "777");

    // The snapshot is taken after all the writes, so it reflects their values.
    const DownloadSettings task = DownloadSettingsFrom(settings);
    EXPECT_EQ(task.OutPutDirectory, dir / "tiles");
    EXPECT_EQ(task.MapTypeIndex, 41);
    EXPECT_EQ(task.FailedTryTimes, 0);
    EXPECT_EQ(task.DownloadDelay, 7);
    EXPECT_TRUE(task.OverWriteDownload);
    EXPECT_EQ(task.LogFileName, "/x/task.log");
    EXPECT_EQ(task.UserAgent, "agent/1");
    EXPECT_EQ(task.ProxyType, 1);
    EXPECT_EQ(task.ProxyHost, "proxy.lan");
    EXPECT_EQ(task.ProxyPort, "3128");

    const UrlSettings urls = UrlSettingsFrom(settings);
    EXPECT_TRUE(urls.DownloadNoLabel);
    EXPECT_EQ(urls.RoadMapTileVer, "123456789");
    // SatMapTileVer and BNormalVer are never written here, so these two checks expect the values a
    // fresh store gives.
    EXPECT_EQ(urls.SatMapTileVer, "152");
    EXPECT_EQ(urls.BSatelliteStreetVer, "777");
    EXPECT_EQ(urls.BNormalVer, "025");
}

// Every setting of the store is written once: a followed feed takes exactly the writes that
// change what UrlSettingsFrom reads, so no URL setting is missed and no other one republished.
TEST(DownloadSettings, AFollowedFeedTakesEveryWriteOfAUrlSettingAndNoOther) {
    testsupport::TempDir dir;
    TSettings settings(PathsIn(dir));
    // The feed starts from the store's current URL settings. FollowUrlSettings returns a
    // subscription handle that keeps the feed updated until it is reset.
    auto feed = std::make_shared<UrlSettingsFeed>(UrlSettingsFrom(settings));
    auto follow = FollowUrlSettings(settings, feed);

    // Picks an int value that differs from the current one. For a setting with an index range it
    // swaps between the range's ends: with a range of 0 to 3, a current 3 becomes 0 and a current
    // 1 becomes 3. Any other int setting gets 7 added.
    const auto otherIndex = [](IntSetting s, std::int32_t current) {
        const auto range = IndexSettingRange(s);
        if (!range)
            return current + 7;
        return current == range->last ? range->first : range->last;
    };
    struct Write {
        const char* name;
        std::function<void()> write;
    };
    std::vector<Write> writes;
// Each X-macro list expands into one write per setting of its kind. A bool is flipped, an int goes
// through otherIndex, a float gains 1.5, and a string gets "written-" plus its own name, so every
// write changes its setting.
#define VANTOREL_BOOL_WRITE(name, ...)                                                          \
    writes.push_back({#name, [&] {                                                              \
                          settings.SetBoolSetting(BoolSetting::name,                            \
                                                  !settings.GetBoolSetting(BoolSetting::name)); \
                      }});
#define VANTOREL_INT_WRITE(name, ...)                                                     \
    writes.push_back(                                                                     \
        {#name, [&] {                                                                     \
             settings.SetIntSetting(                                                      \
                 IntSetting::name,                                                        \
                 otherIndex(IntSetting::name, settings.GetIntSetting(IntSetting::name))); \
         }});
#define VANTOREL_FLOAT_WRITE(name, ...)                                            \
    writes.push_back({#name, [&] {                                                 \
                          settings.SetFloatSetting(                                \
                              FloatSetting::name,                                  \
                              settings.GetFloatSetting(FloatSetting::name) + 1.5); \
                      }});
#define VANTOREL_STR_WRITE(name, ...) \
    writes.push_back({#name, [&] { settings.SetStrSetting(StrSetting::name, "written-" #name); }});
    VANTOREL_BOOL_SETTINGS(VANTOREL_BOOL_WRITE)
    VANTOREL_INT_SETTINGS(VANTOREL_INT_WRITE)
    VANTOREL_FLOAT_SETTINGS(VANTOREL_FLOAT_WRITE)
    VANTOREL_STR_SETTINGS(VANTOREL_STR_WRITE)
#undef VANTOREL_BOOL_WRITE
#undef VANTOREL_INT_WRITE
#undef VANTOREL_FLOAT_WRITE
#undef VANTOREL_STR_WRITE

    int published = 0;
    // For each write, the feed's generation must move exactly when the URL settings read back from
    // the store change. The feed must then hold the new settings. ASSERT stops at the first
    // setting that breaks this, and SCOPED_TRACE names it.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        const UrlSettings before = UrlSettingsFrom(settings);
        const std::uint64_t generation = feed->Generation();
        w.write();
        const UrlSettings after = UrlSettingsFrom(settings);
        ASSERT_EQ(feed->Generation() != generation, before != after);
        EXPECT_EQ(feed->Get(), after);
        published += before != after ? 1 : 0;
    }
    // Exactly 13 of the writes are expected to change what UrlSettingsFrom returns.
    EXPECT_EQ(published, 13) << "every field of the URL settings was written once";

    // Once the subscription handle is reset, a write to a URL setting must no longer reach the
    // feed.
    follow.Reset();
    settings.SetStrSetting(StrSetting::SatMapTileVer, "140");
    EXPECT_NE(feed->Get().SatMapTileVer, "140") << "an ended subscription publishes nothing";
}

// BNormalVer is set beforehand so the test can check that the probe leaves it alone, because the
// Baidu page served here has no marker.
TEST(DownloadSettings, ProbeStoresFoundVersionsAndKeepsTheRest) {
    testsupport::TempDir dir;
    TSettings settings(PathsIn(dir));
    settings.SetStrSetting(StrSetting::BNormalVer, "031");
    std::string loader = "m@111111111 m@222222222 m@333333333 s@160";
    // The loader string is captured by reference, so the second probe below sees the reassigned
    // body. With the first body, the road version comes from the third "m@" marker, 333333333, and
    // "s@160" fills both satellite settings.
    testsupport::TileServer server([&loader](const testsupport::TileRequest& request) {
        if (request.host != "maps.google.cn") {
            return ta::Html(200);  // a Baidu page without the marker
        }
        testsupport::CannedAnswer answer;
        answer.body = loader;
        return answer;
    });
    testsupport::ScopedRoute route(server);
    SettingsTileVersionStore store(settings);
    UpdateTileVersions(store);
    EXPECT_EQ(settings.GetStrSetting(StrSetting::RoadMapTileVer), "333333333");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::SatMapTileVer), "160");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::SatMapTileVerNew), "160");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::BNormalVer), "031");

    // A later answer with broken versions replaces nothing.
    loader = "m@111111111 m@222222222 m@ s@";
    UpdateTileVersions(store);
    EXPECT_EQ(settings.GetStrSetting(StrSetting::RoadMapTileVer), "333333333");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::SatMapTileVer), "160");
}

// Every tile gets a 404, and the bounds cover zoom 1, columns 0 to 1, row 0: two tiles. The log is
// expected to hold one failure line for each of them.
TEST(DownloadSettings, FailedTilesAreLoggedInTheTaskLog) {
    testsupport::TempDir dir;
    testsupport::TileServer server([](const testsupport::TileRequest&) { return ta::Html(404); });
    testsupport::ScopedRoute route(server);
    DownloadPlan plan;
    plan.Bounds = downloadtest::OneLevel(1, 0, 1, 0, 0);
    plan.Settings.OutPutDirectory = dir / "tiles";
    plan.Settings.MapTypeIndex = Ord(TMapType::mtOsmRoadMap);
    plan.Settings.LogFileName = (dir / "log" / "task.log").string();
    {
        // The pool lives only inside this block, so the log file is read after the pool has been
        // destroyed.
        TileDownloadPool pool(LoggerSink());
        pool.StartTask(std::move(plan), 2, {});
        ASSERT_TRUE(pool.WaitUntilFinished(std::chrono::seconds(10)));
    }
    const std::string log = testsupport::ReadFileBytes(dir / "log" / "task.log");
    std::size_t lines = 0;
    // The loop counts occurrences of the logged 404 line, which ends in CRLF. Each new search
    // starts one past the previous hit, so every occurrence is counted once.
    for (std::size_t at = log.find("] 404 Not Found 服务器不存在请求的瓦片。\r\n");
         at != std::string::npos;
         at = log.find("] 404 Not Found 服务器不存在请求的瓦片。\r\n", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << log;
}
