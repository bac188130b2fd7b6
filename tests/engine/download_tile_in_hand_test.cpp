// The tile in hand when a worker is paused, terminated or let go of: the request runs to its
// end, its tile is saved and reported once, nobody waits for it, and the worker takes no
// other address of its task.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "download_fixture.h"
#include "engine/download/tile_path.h"
#include "engine/download/worker_reaper.h"

using namespace engine;
using downloadtest::DownloadFixture;
using downloadtest::Eventually;
using downloadtest::OneLevel;
using downloadtest::Report;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
namespace ta = testsupport::tileanswers;

namespace {

// One layer is shared by the plans and by BaseTilePath, so the path checked on disk matches the
// layer that was downloaded.
constexpr auto kLayer = TMapType::mtOsmRoadMap;
// This is the report each served tile is expected to produce: success, together with the size and
// status the tests assert for ta::Png answers.
const Report kSaved{true, 69, 200};

// Answers for the targets `held` picks wait until the test releases them.
std::shared_ptr<testsupport::AnswerHold> HoldAnswers(DownloadFixture& f,
                                                     std::function<bool(const std::string&)> held) {
    // The hold is tied to the fixture's server. The new rule blocks only the targets that `held`
    // selects and answers every request, held or not, with the same PNG.
    auto hold = std::make_shared<testsupport::AnswerHold>(f.server.Server());
    f.server.SetRule([hold, held = std::move(held)](const testsupport::TileRequest& request) {
        if (held(request.target)) {
            hold->Hold();
        }
        return ta::Png();
    });
    return hold;
}

// A tile counts as saved only when the file at its base path holds exactly the small PNG bytes the
// server sends.
bool OnDisk(const DownloadFixture& f, TTile tile) {
    return testsupport::ReadFileBytes(BaseTilePath(f.out.path(), kLayer, tile, TImgType::itPNG)) ==
           ta::SmallPng();
}

// A call that should return at once took less than a second.
template <typename Call>
bool Prompt(Call call) {
    // The call is timed with the steady clock, so a call that blocks on a held answer takes longer
    // than the one-second limit.
    const auto begun = steady_clock::now();
    call();
    return steady_clock::now() - begun < milliseconds(1000);
}

}  // namespace

// The plan covers zoom 6, column 1, rows 0 to 2, which gives three addresses. Only the first is
// held, and WaitUntilHeld(1) makes sure the worker is in the middle of that request before Pause
// is called.
TEST(TileInHand, APauseLetsTheRequestFinishAndResumeGoesOnWithTheNextAddress) {
    DownloadFixture f;
    auto hold = HoldAnswers(f, [](const std::string& target) { return target == "/6/1/0.png"; });
    f.Start(f.Plan(kLayer, OneLevel(6, 1, 1, 0, 2)), 1);
    ASSERT_TRUE(hold->WaitUntilHeld(1));

    EXPECT_TRUE(Prompt([&] { f.pool.Pause(); }));
    EXPECT_FALSE(f.pool.Quiet()) << "the worker still holds its tile";
    hold->Release();
    ASSERT_TRUE(Eventually([&] { return f.pool.Quiet(); }));
    EXPECT_EQ(f.Reports(), std::vector<Report>{kSaved}) << "saved and reported while paused";
    EXPECT_TRUE(OnDisk(f, {1, 0, 6}));
    // A server total of one request proves the paused worker did not move on to row 1.
    EXPECT_EQ(f.server.Total(), 1) << "a paused worker takes no other address";

    f.pool.Resume();
    ASSERT_TRUE(f.pool.WaitUntilFinished(std::chrono::seconds(20)));
    EXPECT_EQ(f.server.Targets(),
              (std::vector<std::string>{"/6/1/0.png", "/6/1/1.png", "/6/1/2.png"}))
        << "each address asked for once";
    EXPECT_EQ(f.Reports(), std::vector<Report>(3, kSaved));
}

// Pause and Terminate both return while the answer is still held. After the release, the tile must
// still be written and reported once, and no second address is requested.
TEST(TileInHand, PauseThenTerminateWhileTheTileIsComingLeaveItOnDisk) {
    DownloadFixture f;
    auto hold = HoldAnswers(f, [](const std::string& target) { return target == "/6/1/0.png"; });
    f.Start(f.Plan(kLayer, OneLevel(6, 1, 1, 0, 2)), 1);
    ASSERT_TRUE(hold->WaitUntilHeld(1));

    EXPECT_TRUE(Prompt([&] {
        f.pool.Pause();
        f.pool.Terminate();
    }));
    hold->Release();
    ASSERT_TRUE(WaitForReapedWorkers(std::chrono::seconds(20)));
    EXPECT_TRUE(OnDisk(f, {1, 0, 6}));
    EXPECT_EQ(f.Reports(), std::vector<Report>{kSaved});
    EXPECT_EQ(f.server.Total(), 1);
}

// The first task covers a 10 by 10 block at zoom 9, with all of its answers held, so all four
// workers stall. The second task covers 16 tiles at zoom 4 with three workers.
TEST(TileInHand, ANewTaskStartsAtOnceWhileTheOldWorkersFinishTheirTiles) {
    DownloadFixture f;
    // The first task's tiles are held, so its four workers are busy when the second starts.
    auto hold =
        HoldAnswers(f, [](const std::string& target) { return target.rfind("/9/", 0) == 0; });
    f.Start(f.Plan(kLayer, OneLevel(9, 0, 9, 0, 9)), 4);
    ASSERT_TRUE(hold->WaitUntilHeld(4));

    EXPECT_TRUE(Prompt([&] { f.Start(f.Plan(kLayer, OneLevel(4, 0, 3, 0, 3)), 3); }));
    // WaitUntilFinished waits for the second task. A held count still at 4 shows the first task's
    // workers are still blocked.
    ASSERT_TRUE(f.pool.WaitUntilFinished(std::chrono::seconds(20)));
    EXPECT_EQ(hold->Held(), 4) << "the second task ran while the first one's tiles were coming";
    EXPECT_EQ(f.Reports(), std::vector<Report>(16, kSaved));

    hold->Release();
    ASSERT_TRUE(WaitForReapedWorkers(std::chrono::seconds(20)));
    // The first task's tiles in hand were saved and reported through its own callback.
    EXPECT_EQ(f.Reports(), std::vector<Report>(20, kSaved));
    int first = 0;
    for (const auto& [target, count] : f.server.Counts()) {
        EXPECT_EQ(count, 1) << target;
        if (target.rfind("/9/", 0) == 0) {
            ++first;
            int x = 0, y = 0;
            // The column and row are parsed back out of each zoom 9 target so the test can check
            // that tile's file.
            ASSERT_EQ(std::sscanf(target.c_str(), "/9/%d/%d.png", &x, &y), 2);
            EXPECT_TRUE(OnDisk(f, {x, y, 9})) << target;
        }
    }
    EXPECT_EQ(first, 4) << "no worker of the first task took another address";
    EXPECT_EQ(f.server.Total(), 20);
}

// This pool is separate from the fixture's own. Its log sink, its report callback and its last
// callback all count into `calls`. The plan covers two tiles with two workers, and both answers
// are held.
TEST(TileInHand, APoolThatHasGoneCallsItsOwnerNoMore) {
    DownloadFixture f;
    auto hold = HoldAnswers(f, [](const std::string&) { return true; });
    std::atomic<int> calls{0};
    std::optional<TileDownloadPool> pool(
        std::in_place, [&calls](const std::string&, const std::string&) { ++calls; });
    pool->StartTask(
        f.Plan(kLayer, OneLevel(5, 0, 1, 0, 0)), 2,
        [&calls](bool, std::int32_t, std::int32_t) { ++calls; }, nullptr, [&calls] { ++calls; });
    ASSERT_TRUE(hold->WaitUntilHeld(2));
    // Destroying the pool must not wait for the held requests.
    EXPECT_TRUE(Prompt([&] { pool.reset(); }));
    hold->Release();
    ASSERT_TRUE(WaitForReapedWorkers(std::chrono::seconds(20)));
    // No callback runs once the pool is gone, yet both tiles are still saved and only two requests
    // were made.
    EXPECT_EQ(calls.load(), 0);
    EXPECT_TRUE(OnDisk(f, {0, 0, 5})) << "the tiles in hand are still saved";
    EXPECT_TRUE(OnDisk(f, {1, 0, 5}));
    EXPECT_EQ(f.server.Total(), 2);
}
