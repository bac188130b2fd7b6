// The start-up tile-version update stores what its thread found on the owner's thread, where
// the settings store announces the write; once the update object has gone, a late result
// changes nothing.
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "app/download/tile_version_update.h"
#include "download_harness.h"
#include "engine/settings/setting_changes.h"

namespace downloadui {
namespace {

using namespace std::chrono_literals;

// Counts the writes of the road version, and whether the last one ran on `owner`'s thread.
struct RoadVersionWrites {
    // The lambda captures this and owner by reference, so owner must outlive this object; each
    // test declares owner before it. The subscription is declared after the counters, so it is
    // built after them and destroyed before them.
    RoadVersionWrites(engine::TSettings& settings, const QObject& owner)
        : subscription(
              settings.Changes().Subscribe([this, &owner](engine::SettingKind kind, int index) {
                  // Only writes of the road-map tile-version string count; any other setting
                  // change announced on the same store is ignored.
                  if (kind == engine::SettingKind::String &&
                      index == static_cast<int>(engine::StrSetting::RoadMapTileVer)) {
                      // Overwritten on each matching write, so it tells only where the latest one
                      // ran.
                      onOwnersThread = QThread::currentThread() == owner.thread();
                      ++count;
                  }
              })) {}
    // Atomic because the callback may run on a thread other than the test's, which reads them.
    std::atomic<int> count{0};
    std::atomic<bool> onOwnersThread{false};
    engine::SettingChanges::Subscription subscription;
};

struct Probe {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    app::TileVersionUpdate::Fetch Fetch() {
        // The fetch blocks until the test sets release, so the test decides when the result
        // exists; wait_for bounds that at 20 seconds if it never does.
        return [released = released] {
            released.wait_for(20s);
            engine::TileVersions versions;
            versions.RoadMapTileVer = "987654321";
            return versions;
        };
    }
};

TEST(TileVersionUpdate, StoresOnTheOwnersThread) {
    testsupport::TempDir dir;
    engine::TSettings settings(PathsIn(dir));
    QObject owner;
    Probe probe;
    RoadVersionWrites told(settings, owner);
    app::TileVersionUpdate update(owner, settings, probe.Fetch());
    update.Start();
    probe.release.set_value();
    ASSERT_TRUE(WaitUntil([&] { return told.count > 0; }));
    EXPECT_EQ(told.count, 1);
    EXPECT_TRUE(told.onOwnersThread);
    EXPECT_EQ(settings.GetStrSetting(engine::StrSetting::RoadMapTileVer), "987654321");
}

// The update is destroyed while its fetch is still blocked, and only then released; 300 ms gives a
// late result time to arrive, and neither a write nor a changed value may follow.
TEST(TileVersionUpdate, AResultAfterTheUpdateHasGoneIsDropped) {
    testsupport::TempDir dir;
    engine::TSettings settings(PathsIn(dir));
    const std::string before = settings.GetStrSetting(engine::StrSetting::RoadMapTileVer);
    QObject owner;
    Probe probe;
    RoadVersionWrites told(settings, owner);
    {
        app::TileVersionUpdate update(owner, settings, probe.Fetch());
        update.Start();
    }
    probe.release.set_value();
    Spin(300ms);
    EXPECT_EQ(told.count, 0);
    EXPECT_EQ(settings.GetStrSetting(engine::StrSetting::RoadMapTileVer), before);
}

}  // namespace
}  // namespace downloadui
