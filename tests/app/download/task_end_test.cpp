// How a task ends with tiles still in hand: a pause or a stop lets the request in hand finish
// and its tile land, and a task whose count is reached waits for its label tiles before the
// summary, all without the window waiting.
#include <QSignalSpy>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "download_harness.h"
#include "engine/download/tile_path.h"

namespace downloadui {
namespace {

namespace ta = testsupport::tileanswers;
using namespace std::chrono_literals;

// A small area in Beijing.
constexpr double kLat1 = 39.90, kLng1 = 116.30, kLat2 = 40.00, kLng2 = 116.45;

// A call that should return at once took less than a second.
template <typename Call>
bool Prompt(Call call) {
    const auto begun = std::chrono::steady_clock::now();
    call();
    return std::chrono::steady_clock::now() - begun < 1s;
}

TEST(DownloadTaskEnd, APauseOrAStopLetsTheTileInHandLandAskedForOnce) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "paused, then stopped" : "paused, then resumed");
        Harness h;
        auto hold = std::make_shared<testsupport::AnswerHold>(h.server.Server());
        // The first tile is held back: it is still coming when the user acts.
        auto first = std::make_shared<std::optional<std::string>>();
        auto mutex = std::make_shared<std::mutex>();
        h.server.SetRule([hold, first, mutex](const testsupport::TileRequest& request) {
            bool isFirst = false;
            {
                std::lock_guard lock(*mutex);
                if (!*first) {
                    *first = request.target;
                    isFirst = true;
                }
            }
            if (isFirst)
                hold->Hold();
            return ta::Png();
        });
        h.settings.SetIntSetting(engine::IntSetting::MaxThread, 1);
        h.SetBox(kLat1, kLng1, kLat2, kLng2);
        h.SetLevels({10, 11, 12});
        const std::int64_t count = h.controller->TileCount();
        QSignalSpy finished(h.controller.get(), &app::DownloadController::finished);
        h.controller->Start();
        ASSERT_TRUE(hold->WaitUntilHeld(1));
        const std::optional<engine::TTile> tile = TileOf(**first);
        ASSERT_TRUE(tile);
        const auto path =
            engine::BaseTilePath(h.tiles(), TMapType::mtOsmRoadMap, *tile, engine::TImgType::itPNG);

        h.fakes.messages.answers = {true, true};
        EXPECT_TRUE(Prompt([&] { h.controller->PauseOrResume(); }));
        ASSERT_EQ(h.controller->Status(), TDownloadStatus::dsPaused);
        if (stop) {
            EXPECT_TRUE(Prompt([&] { h.controller->Stop(); }));
            EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsStopped);
            ASSERT_EQ(finished.count(), 1);
            EXPECT_TRUE(finished[0][0].toBool()) << "a stop ends the task in the window at once";
        }
        hold->Release();
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(path); }));
        EXPECT_EQ(testsupport::ReadFileBytes(path), ta::SmallPng());
        if (stop) {
            EXPECT_EQ(h.server.Total(), 1) << "a stopped task asks for nothing more";
            EXPECT_EQ(h.controller->Counters().Succeed, 0) << "reports after a stop are dropped";
            continue;
        }
        // Counted while paused; after the resume the worker goes on with the next address.
        ASSERT_TRUE(WaitUntil([&] { return h.controller->Counters().Succeed == 1; }));
        EXPECT_EQ(h.server.Total(), 1);
        h.controller->PauseOrResume();
        ASSERT_TRUE(h.RunToEnd());
        EXPECT_EQ(h.controller->Counters().Succeed, count);
        EXPECT_EQ(h.server.Total(), count);
        for (const auto& [target, n] : h.server.Counts())
            EXPECT_EQ(n, 1) << target;
    }
}

// Layer 6 over two levels: JPG satellite tiles with PNG label tiles. The label tiles of the
// last column of level 12 are held back, so that every base tile is counted while they are
// still coming.
TEST(DownloadTaskEnd, ATaskEndsWithEveryLabelTileAndARerunAsksForNothing) {
    constexpr int kThreads = 4;
    Harness h;
    auto hold = std::make_shared<testsupport::AnswerHold>(h.server.Server());
    h.fakes.page.mapType = TMapType::mtGoogleHybrid;
    h.settings.SetIntSetting(engine::IntSetting::MaxThread, kThreads);
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({11, 12});
    const std::int64_t count = h.controller->TileCount();
    const engine::TTileBounds bounds = h.controller->TileBounds();
    const int heldLabels = bounds[12].MaxRow - bounds[12].MinRow + 1;
    ASSERT_LT(heldLabels, kThreads) << "the other workers must be free to finish the bases";
    const std::string column = "&x=" + std::to_string(bounds[12].MaxCol) + "&";
    h.server.SetRule([hold, column](const testsupport::TileRequest& request) {
        const std::string& t = request.target;
        if (t.find("lyrs=h@") == std::string::npos)
            return ta::Jpeg();
        if (t.find(column) != std::string::npos && t.find("&z=12&") != std::string::npos)
            hold->Hold();
        return ta::Png();
    });
    QSignalSpy finished(h.controller.get(), &app::DownloadController::finished);
    h.fakes.messages.answers = {false, false};  // the two summaries: no stitch
    h.controller->Start();

    ASSERT_TRUE(WaitUntil(
        [&] { return h.controller->Counters().Succeed == count && hold->Held() == heldLabels; }));
    // The count is reached, but label tiles are still coming: the task goes on.
    h.controller->Tick();
    h.controller->Tick();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(h.Questions().isEmpty()) << "no summary while label tiles are being written";

    hold->Release();
    ASSERT_TRUE(h.RunToEnd());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    ASSERT_EQ(h.Questions().size(), 1);
    EXPECT_TRUE(h.Questions()[0].startsWith(QStringLiteral("已成功下载 ") + QString::number(count) +
                                            QStringLiteral(" 张瓦片。")));
    for (const engine::TTile& tile : TilesOf(bounds)) {
        SCOPED_TRACE(testing::Message() << int{tile.z} << "/" << tile.x << "/" << tile.y);
        EXPECT_EQ(testsupport::ReadFileBytes(engine::BaseTilePath(
                      h.tiles(), TMapType::mtGoogleHybrid, tile, engine::TImgType::itJPG)),
                  ta::JpegBody());
        EXPECT_EQ(testsupport::ReadFileBytes(engine::OverlayTilePath(
                      h.tiles(), TMapType::mtGoogleHybrid, tile, engine::TImgType::itPNG)),
                  ta::SmallPng());
    }

    // Every tile is whole: a second run finds them all and asks for nothing.
    h.server.ClearCounts();
    h.controller->Start();
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.server.Total(), 0);
    EXPECT_EQ(h.controller->Counters().Succeed, count);
}

}  // namespace
}  // namespace downloadui
