// Writes of the settings store are announced to whoever subscribed, whoever writes.
#include "engine/settings/setting_changes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/number_format.h"
#include "engine/settings/settings.h"
#include "support/settings_paths_in.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using Heard = std::tuple<SettingKind, int, std::string>;

TEST(SettingChanges, EveryWriteIsHeardOnceTheFileHoldsItUntilTheSubscriptionEnds) {
    testsupport::TempDir dir;
    auto paths = testsupport::SettingsPathsIn(dir);
    // settings does the writing, and reader below is a second object on the same paths.
    TSettings settings(paths);
    std::vector<Heard> heard;
    std::vector<Heard> second;
    // The listener reads the stored text back through a second object on the file.
    TSettings reader(paths);
    // Reading through reader rather than settings shows that the file already holds the new value
    // when the listener runs.
    const auto stored = [&reader](SettingKind kind, int index) -> std::string {
        switch (kind) {
            case SettingKind::Boolean:
                return reader.GetBoolSetting(index) ? "1" : "0";
            case SettingKind::Integer:
                return FormatInt(reader.GetIntSetting(index));
            case SettingKind::Float:
                return FormatFloat(reader.GetFloatSetting(index));
            case SettingKind::String:
                return reader.GetStrSetting(index);
        }
        return "";
    };
    // Each listener records kind, index and the stored text; the returned subscription keeps it
    // attached until Reset.
    auto subscription = settings.Changes().Subscribe(
        [&](SettingKind kind, int index) { heard.emplace_back(kind, index, stored(kind, index)); });
    auto other = settings.Changes().Subscribe(
        [&](SettingKind kind, int index) { second.emplace_back(kind, index, ""); });

    settings.SetStrSetting(StrSetting::SatMapTileVer, "140");
    settings.SetIntSetting(IntSetting::MaxThread, 40);
    settings.SetIntSetting(IntSetting::MaxThread, 20);  // the default: the key goes, still heard
    settings.SetBoolSetting(BoolSetting::ShowCoordGrid, true);
    settings.SetFloatSetting(FloatSetting::Latitude, 39.9);
    const std::vector<Heard> expected = {
        {SettingKind::String, static_cast<int>(StrSetting::SatMapTileVer), "140"},
        {SettingKind::Integer, static_cast<int>(IntSetting::MaxThread), "40"},
        {SettingKind::Integer, static_cast<int>(IntSetting::MaxThread), "20"},
        {SettingKind::Boolean, static_cast<int>(BoolSetting::ShowCoordGrid), "1"},
        {SettingKind::Float, static_cast<int>(FloatSetting::Latitude), "39.9"},
    };
    // Five writes give five calls in write order, each one seeing the value just written.
    EXPECT_EQ(heard, expected);
    // The second subscriber hears every write as well.
    EXPECT_EQ(second.size(), expected.size());

    // Reset ends the first subscription, so the next write reaches only the second.
    subscription.Reset();
    settings.SetStrSetting(StrSetting::SatMapTileVer, "141");
    EXPECT_EQ(heard.size(), expected.size()) << "an ended subscription hears nothing";
    EXPECT_EQ(second.size(), expected.size() + 1);

    // A refused write is not announced.
    auto blocked = testsupport::SettingsPathsIn(dir);
    // A regular file named blocker sits where the config folder must go, so the write throws
    // IniWriteError and nothing is announced.
    testsupport::WriteFileBytes(dir / "blocker", "x");
    blocked.configFile = dir / "blocker/settings.ini";
    TSettings refusing(blocked);
    int refused = 0;
    auto watch = refusing.Changes().Subscribe([&](SettingKind, int) { ++refused; });
    EXPECT_THROW(refusing.SetIntSetting(IntSetting::MaxThread, 40), IniWriteError);
    EXPECT_EQ(refused, 0);
}

TEST(SettingChanges, AListenerThatWritesHearsItsOwnWriteAndOneThatThrowsSparesTheWriter) {
    testsupport::TempDir dir;
    TSettings settings(testsupport::SettingsPathsIn(dir));
    std::vector<int> heard;
    // While it handles SatMapTileVer, this listener writes SatMapTileVerNew, and that nested write
    // is announced too.
    auto echo = settings.Changes().Subscribe([&](SettingKind, int index) {
        heard.push_back(index);
        if (index == static_cast<int>(StrSetting::SatMapTileVer))
            settings.SetStrSetting(StrSetting::SatMapTileVerNew, "140");
    });
    // This listener throws on every call, yet SetStrSetting returns normally and the other
    // listener still hears both writes.
    auto failing = settings.Changes().Subscribe(
        [](SettingKind, int) { throw std::runtime_error("listener failed"); });
    EXPECT_NO_THROW(settings.SetStrSetting(StrSetting::SatMapTileVer, "140"));
    EXPECT_EQ(heard, (std::vector<int>{static_cast<int>(StrSetting::SatMapTileVer),
                                       static_cast<int>(StrSetting::SatMapTileVerNew)}));
    EXPECT_EQ(settings.GetStrSetting(StrSetting::SatMapTileVerNew), "140");
}

TEST(SettingChanges, EndingASubscriptionWaitsForTheCallRunningOnAnotherThread) {
    testsupport::TempDir dir;
    TSettings settings(testsupport::SettingsPathsIn(dir));
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    std::atomic<bool> callEnded{false};
    // The listener signals that it has entered, then blocks until release is set, so the write
    // stays in the middle of a call.
    auto subscription = settings.Changes().Subscribe([&](SettingKind, int) {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        callEnded = true;
    });
    // The write runs on its own thread because it cannot return while the listener blocks.
    std::thread writer([&] { settings.SetIntSetting(IntSetting::MaxThread, 40); });
    {
        std::unique_lock lock(mutex);
        // Waits up to 20 seconds for the call to start before ending the subscription.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return entered; }));
    }
    std::atomic<bool> ended{false};
    // Reset runs on a third thread because it is expected to block.
    std::thread ender([&] {
        subscription.Reset();
        ended = true;
    });
    // After 200 ms, Reset must still be waiting for the running call.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(ended.load()) << "the subscription ended under a running call";
    {
        // Releasing the listener lets the write finish, and after it Reset.
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    ender.join();
    writer.join();
    EXPECT_TRUE(callEnded.load());
    EXPECT_TRUE(ended.load());
}

}  // namespace
}  // namespace engine
