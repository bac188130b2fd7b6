// The download controller over the real worker pool against the loopback tile server: the
// count and label, the start and its refusals, pause, resume and stop with their questions,
// the summary texts, the cap, the idle end, the speeds, the power-off question and the
// hand-over to stitching.
#include <QSignalSpy>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "app/download/download_texts.h"
#include "app/support/qt_print.h"
#include "download_harness.h"
#include "engine/core/baidu_projection.h"
#include "engine/core/utilities.h"
#include "engine/download/tile_path.h"

namespace downloadui {
namespace {

namespace ta = testsupport::tileanswers;
using namespace std::chrono_literals;

// A small area in Beijing; levels 10 to 12 give a handful of tiles.
constexpr double kLat1 = 39.90, kLng1 = 116.30, kLat2 = 40.00, kLng2 = 116.45;
// Bytes that each tile answer adds to the totals, as the expected texts count them: five tiles
// give 5 * 69 = 345 bytes, and two tiles in one tick give a Speed1 of 138.
constexpr std::int64_t kPngSize = 69;

// The expected texts use the same engine formatter for byte sizes, so they follow its units and
// rounding instead of spelling out a size.
QString Size(std::int64_t bytes) {
    return QString::fromStdString(engine::FormatByteSize(bytes));
}

// What the summary says after a task whose clock did not move.
QString Average(std::int64_t bytes, std::int64_t tiles) {
    // With a still clock the per-second figures equal the totals. For example, Average(345, 5)
    // reads the size of 345 bytes per second and 5 tiles per second. When no byte came in, the
    // tile figure is 0, whatever `tiles` is.
    return QStringLiteral("\r\n\r\n平均下载速度 ") + Size(bytes) + QStringLiteral("/s，") +
           QString::number(bytes > 0 ? tiles : 0) +
           QStringLiteral(" 张/s \r\n\r\n现在是否需要拼接或者导出地图？");
}

// The elapsed time is always 00:00 here, because these tests never advance the fake clock between
// the start and the summary.
QString SizeLine(std::int64_t bytes) {
    return QStringLiteral("文件大小为 ") + Size(bytes) + QStringLiteral("，下载共耗时 00:00 。");
}

// Checks each level's rectangle against the corner tiles worked out separately. Min and max are
// taken because the north corner has the smaller row, so y1 is larger than y2 for these corners.
TEST(DownloadController, LevelsTenToTwelveGiveTheTileMathsRectanglesAndLabel) {
    Harness h;
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({10, 11, 12});
    std::int64_t expected = 0;
    // Only levels 10 to 12 may be ticked, and every other level must stay unchecked, so a stray
    // level would fail the first assertion.
    for (int z = 0; z < engine::kZoomLevelCount; ++z) {
        const auto& b = h.controller->TileBounds()[z];
        ASSERT_EQ(b.Checked, z >= 10 && z <= 12) << "level " << z;
        if (!b.Checked)
            continue;
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        engine::LatLngToTileXY(z, kLat1, kLng1, x1, y1);
        engine::LatLngToTileXY(z, kLat2, kLng2, x2, y2);
        EXPECT_EQ(b.MinCol, std::min(x1, x2));
        EXPECT_EQ(b.MaxCol, std::max(x1, x2));
        EXPECT_EQ(b.MinRow, std::min(y1, y2));
        EXPECT_EQ(b.MaxRow, std::max(y1, y2));
        // Widened to 64 bits before multiplying, so that a large level's columns times rows cannot
        // overflow 32 bits. The expected total is the sum of columns times rows over the ticked
        // levels.
        expected += std::int64_t{b.MaxCol - b.MinCol + 1} * (b.MaxRow - b.MinRow + 1);
    }
    EXPECT_EQ(h.controller->TileCount(), expected);
    EXPECT_EQ(h.controller->Counters().Total, expected);
    const auto& top = h.controller->TileBounds()[12];
    // The label is built from the highest ticked level's columns and rows (level 12), the total
    // over all levels, a tile size of 256 and 300 dpi.
    EXPECT_EQ(h.controller->TileCountText(),
              app::TileCountText(top.MaxCol - top.MinCol + 1, top.MaxRow - top.MinRow + 1, expected,
                                 256, 300));
    // The selection is stored as a comma-separated list of the ticked levels, in ascending order.
    EXPECT_EQ(h.settings.GetStrSetting(engine::StrSetting::SelectedZoomLevels), "10,11,12");

    // Unticking every level clears the label and the stored selection.
    h.SetLevels({});
    EXPECT_EQ(h.controller->TileCountText(), QString());
    EXPECT_EQ(h.settings.GetStrSetting(engine::StrSetting::SelectedZoomLevels), "");
}

// The count follows the grid the tile addresses are made for: a TianDiTu source stored out of
// its list is the national service on the Web Mercator grid, a provincial one is geographic.
TEST(DownloadController, ATiandituSourceOutsideItsListCountsOnTheNationalGrid) {
    // The stored TianDiTu index 11 and -4 are treated as the national Web Mercator service, while
    // 3 is a provincial, geographic one. Only the rows are compared, since the expectation is that
    // the geographic rows do not match the Mercator ones for this box.
    for (const auto& [stored, mercator] : {std::pair{11, true}, {-4, true}, {3, false}}) {
        SCOPED_TRACE(stored);
        Harness h;
        h.settings.SetIntSetting(engine::IntSetting::TiandituIndex, stored);
        h.fakes.page.mapType = TMapType::mtTDTRoadMap;
        h.SetBox(kLat1, kLng1, kLat2, kLng2);
        h.SetLevels({12});
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        engine::LatLngToTileXY(12, kLat1, kLng1, x1, y1);
        engine::LatLngToTileXY(12, kLat2, kLng2, x2, y2);
        const auto& b = h.controller->TileBounds()[12];
        EXPECT_EQ(b.MinRow == std::min(y1, y2) && b.MaxRow == std::max(y1, y2), mercator);
    }
}

// Each case must leave the controller stopped, emit no state change and send no request. Only the
// refused-save case tries a save, and even then no bounds are recorded.
TEST(DownloadController, AStartWithoutAreaLevelOrSavedTaskDoesNothing) {
    struct Case {
        const char* name;
        bool area;
        bool levels;
        bool saveRefused;
        const char* message;  // nullptr: none (the save speaks for itself)
        int saves;
    } const cases[] = {
        {"no area", false, true, false, "您未选择要下载的区域。", 0},
        {"no level", true, false, false, "您未选择地图级别。", 0},
        {"the save refused", true, true, true, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.store.refuse = c.saveRefused;
        if (c.levels)
            h.SetLevels({10});
        if (c.area)
            h.SetBox(kLat1, kLng1, kLat2, kLng2);
        QSignalSpy states(h.controller.get(), &app::DownloadController::stateChanged);
        h.controller->Start();
        EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsStopped);
        EXPECT_EQ(states.count(), 0);
        EXPECT_EQ(h.store.saves, c.saves);
        EXPECT_TRUE(h.store.savedBounds.empty());
        EXPECT_EQ(h.fakes.messages.Texts(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        // Gives any wrongly started worker time to reach the server before the request total is
        // checked.
        Spin(200ms);
        EXPECT_EQ(h.server.Total(), 0);
    }
}

TEST(DownloadController, AStoredWorkerCountOutsideOneToEightyIsKeptInside) {
    // The stored worker count is clamped: 0 and -3 become 1, 200 becomes 80, and 1 and 80 are kept
    // as they are.
    for (const auto& [stored, used] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {80, 80}, {200, 80}}) {
        SCOPED_TRACE(stored);
        // Answers take five seconds, so the task is still running when ThreadCount is read. The
        // Stop that follows is confirmed through the queued answer.
        Harness h([](const testsupport::TileRequest&) { return ta::Slow(ta::Png(), 5s); });
        h.settings.SetIntSetting(engine::IntSetting::MaxThread, stored);
        h.SetBox(kLat1, kLng1, kLat2, kLng2);
        h.SetLevels({10, 11, 12});
        h.controller->Start();
        EXPECT_EQ(h.controller->ThreadCount(), used);
        h.fakes.messages.answers = {true};
        h.controller->Stop();
        EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsStopped);
    }
}

TEST(DownloadController, ATaskRunsToItsSummaryAndHandsItsOwnTaskFileOver) {
    Harness h;
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({10, 11, 12});
    const std::int64_t count = h.controller->TileCount();
    const QString taskFile = h.store.FileOf(h.store.name);
    h.fakes.messages.answers = {true};  // the summary's question: stitch now

    EXPECT_TRUE(h.controller->CanStart());
    h.controller->Start();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);
    EXPECT_FALSE(h.controller->CanStart());
    EXPECT_TRUE(h.controller->TaskActive());
    EXPECT_TRUE(h.controller->ProgressVisible());
    EXPECT_EQ(h.controller->ProgressMaximum(), count);
    EXPECT_EQ(h.taskbar.ProgressValueMax(), count);
    // With no stored worker count, a task started by this harness runs four workers.
    EXPECT_EQ(h.controller->ThreadCount(), 4);
    EXPECT_EQ(h.settings.GetIntSetting(engine::IntSetting::MapTypeIndex), 41);
    // The log file is named after the task and sits in the log folder under the harness directory.
    EXPECT_EQ(h.settings.GetStrSetting(engine::StrSetting::LogFileName),
              (h.dir / "log" / "北京 test.log").string());
    EXPECT_EQ(h.settings.GetStrSetting(engine::StrSetting::UserAgent),
              "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.22 (KHTML, like Gecko) "
              "Chrome/25.0.1364.152 Safari/537.22");
    // The start saves the task once, and the saved bounds list exactly as many tiles as the count
    // showed.
    ASSERT_EQ(h.store.savedBounds.size(), 1u);
    EXPECT_EQ(TilesOf(h.store.savedBounds[0]).size(), static_cast<std::size_t>(count));
    // The task store moves on; the finish still hands over the task that was started.
    h.store.name = QStringLiteral("another");

    // Changing the store's name after the start checks that the finish uses the task file captured
    // at the start.
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(CountFiles(h.tiles()), static_cast<std::size_t>(count));
    const std::int64_t bytes = count * kPngSize;
    // The summary is the only question asked, and it carries the tile count, the size line and the
    // clock-still average.
    EXPECT_EQ(h.Questions(), QStringList{QStringLiteral("已成功下载 ") + QString::number(count) +
                                         QStringLiteral(" 张瓦片。\r\n\r\n") + SizeLine(bytes) +
                                         Average(bytes, count)});
    // The summary was answered Yes, so exactly one stitching hand-over happens, with the started
    // task's file and automatic start.
    ASSERT_EQ(h.stitch.calls.size(), 1u);
    EXPECT_EQ(h.stitch.calls[0].taskFile, taskFile);
    EXPECT_TRUE(h.stitch.calls[0].autoStart);
    EXPECT_FALSE(h.controller->ProgressVisible());
    EXPECT_EQ(h.controller->StatusText(), QStringLiteral("完毕"));
    // The progress text is the elapsed time, the counts in brackets over the total, the size and
    // the speeds. With the clock still, the speeds equal the totals.
    EXPECT_EQ(h.controller->ProgressText(),
              QStringLiteral("00:00|(") + QString::number(count) + QStringLiteral("+0)/") +
                  QString::number(count) + QStringLiteral("|") + Size(bytes) + QStringLiteral("|") +
                  Size(bytes) + QStringLiteral("/s,") + QString::number(count) +
                  QStringLiteral(" 张/s"));
    EXPECT_EQ(h.taskbar.ProgressValue(), count);
    EXPECT_EQ(h.taskbarStates.front(), 2);
    EXPECT_EQ(h.taskbarStates.back(), 0);
    EXPECT_TRUE(h.controller->CanStart());

    // A second start counts its own tiles only (they are on disk now).
    h.fakes.messages.shown.clear();
    h.controller->Start();
    // The speeds are read right after the second start, before any tick, so they must already be
    // back at zero.
    EXPECT_EQ(h.controller->Counters().Speed1, 0) << "the last task's speed is not carried over";
    EXPECT_EQ(h.controller->Counters().Speed2, 0);
    ASSERT_TRUE(h.RunToEnd());
    // The tiles from the first run are already on disk, yet the second run's counters report its
    // own count of successes and no failures.
    EXPECT_EQ(h.controller->Counters().Succeed, count);
    EXPECT_EQ(h.controller->Counters().Failed, 0);
}

TEST(DownloadController, SummaryTextsForFailedAndMissingTiles) {
    // Which tiles fail is decided by their column and row.
    struct Case {
        const char* name;
        std::function<testsupport::CannedAnswer(const engine::TTile&)> answer;
        std::function<QString(std::int64_t ok, std::int64_t failed, std::int64_t missing)> text;
    };
    // Tiles whose column plus row is odd are the ones answered badly, which is about half of each
    // level's rectangle.
    const auto odd = [](const engine::TTile& t) { return (t.x + t.y) % 2 != 0; };
    const Case cases[] = {
        {"some failed",
         [&](const engine::TTile& t) { return odd(t) ? ta::ServerError() : ta::Png(); },
         [](std::int64_t ok, std::int64_t failed, std::int64_t) {
             // A 500 answer makes the summary ask for another download of the failed tiles.
             return QStringLiteral("已成功下载 ") + QString::number(ok) +
                    QStringLiteral(" 张瓦片，还有 ") + QString::number(failed) +
                    QStringLiteral(" 张需要下载，请重新下载一次。\r\n") + SizeLine(ok * kPngSize) +
                    Average(ok * kPngSize, ok);
         }},
        {"some missing on the server",
         [&](const engine::TTile& t) { return odd(t) ? ta::Html(404) : ta::Png(); },
         [](std::int64_t ok, std::int64_t, std::int64_t missing) {
             // A 404 answer changes the wording to 张切片 and reports those tiles as absent on the
             // server. The 404 tiles still count as failed.
             return QStringLiteral("已成功下载 ") + QString::number(ok) +
                    QStringLiteral(" 张切片，其中 ") + QString::number(missing) +
                    QStringLiteral(" 张瓦片服务器上不存在。\r\n") + SizeLine(ok * kPngSize) +
                    Average(ok * kPngSize, ok);
         }},
        {"some missing, some failed",
         [&](const engine::TTile& t) {
             if (!odd(t))
                 return ta::Png();
             // Among the odd tiles, an even column gets a 404 and an odd column a server error, so
             // both kinds occur.
             return t.x % 2 == 0 ? ta::Html(404) : ta::ServerError();
         },
         [](std::int64_t ok, std::int64_t failed, std::int64_t missing) {
             // The tiles still to download are the failed ones minus those the server does not
             // have, which leaves only the server errors.
             return QStringLiteral("已成功下载 ") + QString::number(ok) +
                    QStringLiteral(" 张切片，其中 ") + QString::number(missing) +
                    QStringLiteral(" 张瓦片服务器上不存在。\r\n") + SizeLine(ok * kPngSize) +
                    QStringLiteral("还有 ") + QString::number(failed - missing) +
                    QStringLiteral(" 张需要下载，请重新下载一次。") + Average(ok * kPngSize, ok);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A request whose target does not parse as a tile gets a 404, so only real tile requests
        // follow the case's answer.
        Harness h([&](const testsupport::TileRequest& request) {
            const auto tile = TileOf(request.target);
            return tile ? c.answer(*tile) : ta::Html(404);
        });
        h.SetBox(kLat1, kLng1, kLat2, kLng2);
        h.SetLevels({10, 11, 12});
        // The expected counters come from applying the same answer to every tile in the bounds.
        // Failed counts every answer other than 200, so it includes the 404s that are also counted
        // as missing.
        std::int64_t ok = 0, failed = 0, missing = 0;
        for (const auto& tile : TilesOf(h.controller->TileBounds())) {
            const int status = c.answer(tile).status;
            ok += status == 200;
            failed += status != 200;
            missing += status == 404;
        }
        // Makes sure each case really has failures, so that the summary text it checks is not the
        // plain success one.
        ASSERT_GT(failed, 0);
        h.controller->Start();
        ASSERT_TRUE(h.RunToEnd());
        const auto counters = h.controller->Counters();
        EXPECT_EQ(counters.Succeed, ok);
        EXPECT_EQ(counters.Failed, failed);
        EXPECT_EQ(counters.Failed_404, missing);
        EXPECT_EQ(h.Questions(), QStringList{c.text(ok, failed, missing)});
        EXPECT_TRUE(h.stitch.calls.empty()) << "the summary was answered No";
    }
}

// Tiles are answered slowly, so that a task is still running while the test acts on it.
testsupport::TileServer::Rule SlowTiles(std::chrono::milliseconds delay) {
    // The server waits `delay` before each PNG answer, which leaves time to pause or stop a task
    // in the middle.
    return [delay](const testsupport::TileRequest&) { return ta::Slow(ta::Png(), delay); };
}

// Answers wait on whichever hold the test sets; none: they come at once.
class SwitchedHold {
  public:
    // The rule is installed once. Each answer reads the hold that is current when it is served, so
    // a later HoldFromNow only affects requests that arrive after it.
    explicit SwitchedHold(testsupport::TileServer& server) : server_(server) {
        server.SetRule([this](const testsupport::TileRequest&) {
            if (auto hold = Current())
                hold->Hold();
            return ta::Png();
        });
    }
    // Answers from now on wait until the returned hold lets them go.
    std::shared_ptr<testsupport::AnswerHold> HoldFromNow() {
        // The hold is swapped under the mutex, because answers are served on the server's threads
        // while the test thread sets a new hold.
        auto hold = std::make_shared<testsupport::AnswerHold>(server_.Server());
        std::lock_guard lock(mutex_);
        current_ = hold;
        return hold;
    }

  private:
    // Returns a copy of the shared pointer, so a hold that is replaced while an answer waits on it
    // stays alive until that answer is released.
    std::shared_ptr<testsupport::AnswerHold> Current() {
        std::lock_guard lock(mutex_);
        return current_;
    }
    testsupport::TileServer& server_;
    std::mutex mutex_;
    std::shared_ptr<testsupport::AnswerHold> current_;
};

TEST(DownloadController, PauseResumeAndStopAskFirstAndHaltTheWorkers) {
    Harness h;
    SwitchedHold answers(h.server);
    // Two workers mean exactly two requests are held at any time, which makes the counts of 2 and
    // 4 below exact.
    h.settings.SetIntSetting(engine::IntSetting::MaxThread, 2);
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({10, 11, 12, 13, 14});
    QSignalSpy finished(h.controller.get(), &app::DownloadController::finished);
    auto inHand = answers.HoldFromNow();
    h.controller->Start();
    // Waits until both workers' requests are blocked on the hold, so a pause now leaves two tiles
    // in hand.
    ASSERT_TRUE(inHand->WaitUntilHeld(2));

    // Answering No to the pause question leaves the task downloading, but the question has still
    // been asked.
    h.fakes.messages.answers = {false};
    h.controller->PauseOrResume();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);
    EXPECT_EQ(h.Questions(), QStringList{QStringLiteral("您要暂停下载？")});

    // Answering Yes pauses the task. The timer stops, the taskbar shows no progress and the button
    // offers to resume.
    h.fakes.messages.answers = {true};
    h.controller->PauseOrResume();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsPaused);
    EXPECT_EQ(h.controller->PauseCaption(), QStringLiteral("继续"));
    EXPECT_FALSE(h.controller->TimerActive());
    EXPECT_EQ(h.taskbar.ProgressState(), app::TfspTaskProgressState::fstpsNoProgress);
    EXPECT_EQ(h.controller->StatusText(), QStringLiteral("暂停"));
    // The two requests in hand run to their end and their tiles are counted; then nothing
    // more is asked for or written.
    inHand->Release();
    ASSERT_TRUE(WaitUntil([&] { return h.controller->Counters().Succeed == 2; }));
    // The spin leaves time for any further request. Both the server total and the disk must stay
    // at the two tiles that were in hand.
    Spin(800ms);
    EXPECT_EQ(h.server.Total(), 2);
    EXPECT_EQ(CountFiles(h.tiles()), 2u);
    EXPECT_EQ(h.controller->Counters().Succeed, 2);

    // Resuming does not ask.
    inHand = answers.HoldFromNow();
    h.controller->PauseOrResume();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);
    EXPECT_EQ(h.controller->PauseCaption(), QStringLiteral("暂停"));
    EXPECT_TRUE(h.controller->TimerActive());
    EXPECT_EQ(h.taskbar.ProgressState(), app::TfspTaskProgressState::fstpsNormal);
    // Still two questions after the resume, which shows that resuming asked nothing.
    EXPECT_EQ(h.Questions().size(), 2);
    ASSERT_TRUE(inHand->WaitUntilHeld(2));

    h.fakes.messages.answers = {false};
    h.controller->Stop();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);
    EXPECT_EQ(h.Questions().back(), QStringLiteral("您要停止下载？"));

    h.fakes.messages.answers = {true};
    h.controller->Stop();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsStopped);
    EXPECT_TRUE(h.controller->CanStart());
    ASSERT_EQ(finished.count(), 1);
    // The finished signal carries true here, for a task ended by a stop. A later test expects
    // false when the task ended by itself.
    EXPECT_TRUE(finished[0][0].toBool());
    // The tiles in hand still land, uncounted after the stop; nothing more is asked for.
    inHand->Release();
    ASSERT_TRUE(WaitUntil([&] { return CountFiles(h.tiles()) == 4; }));
    Spin(800ms);
    EXPECT_EQ(h.server.Total(), 4);
    EXPECT_EQ(h.controller->Counters().Succeed, 2);
    // A stopped task shows neither the power-off question nor the summary.
    EXPECT_EQ(h.Questions().size(), 4);
    EXPECT_TRUE(h.fakes.powerOff.captions.isEmpty());
    EXPECT_TRUE(h.stitch.calls.empty());
}

TEST(DownloadController, PausedAndResumedTasksLoseAndRepeatNoCount) {
    // Each answer takes 40 ms, so the task runs long enough for three pause and resume rounds,
    // each one after at least three new tiles.
    Harness h(SlowTiles(40ms));
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({10, 11, 12, 13, 14});
    const std::int64_t count = h.controller->TileCount();
    h.controller->Start();
    for (int round = 0; round < 3; ++round) {
        const std::int64_t before = h.controller->Counters().Succeed;
        ASSERT_TRUE(WaitUntil([&] { return h.controller->Counters().Succeed >= before + 3; }));
        h.fakes.messages.answers = {true};
        h.controller->PauseOrResume();
        ASSERT_EQ(h.controller->Status(), TDownloadStatus::dsPaused);
        // The tiles in hand arrive while paused and are counted: the counters match the disk.
        ASSERT_TRUE(
            WaitUntil([&] { return h.controller->Counters().Succeed == h.server.Total(); }));
        EXPECT_EQ(h.controller->Counters().Succeed,
                  static_cast<std::int64_t>(CountFiles(h.tiles())));
        // Resuming asks no question, so no answer has to be queued for it.
        h.controller->PauseOrResume();
    }
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.controller->Counters().Succeed, count);
    EXPECT_EQ(h.controller->Counters().Failed, 0);
    EXPECT_EQ(CountFiles(h.tiles()), static_cast<std::size_t>(count));
    ASSERT_FALSE(h.Questions().isEmpty());
    EXPECT_TRUE(h.Questions().back().startsWith(QStringLiteral("已成功下载 ") +
                                                QString::number(count) +
                                                QStringLiteral(" 张瓦片。\r\n\r\n")));
}

// The first time a message shows, it runs the task to its end inside the question. The summary is
// then raised there and answered No, and the outer question's Yes arrives after the task has
// already ended.
TEST(DownloadController, AnAnswerAfterTheTaskEndedChangesNothing) {
    // While the question is open, the nested loop runs the task to its end (and its summary).
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "pause");
        Harness h;
        h.SetBox(kLat1, kLng1, kLat2, kLng2);
        h.SetLevels({10, 11, 12});
        QSignalSpy finished(h.controller.get(), &app::DownloadController::finished);
        bool nested = false;
        h.fakes.messages.duringMessage = [&] {
            if (nested)
                return;
            nested = true;
            h.RunToEnd();
        };
        // The summary inside is answered first (No), then the outer question (Yes).
        h.fakes.messages.answers = {false, true};
        h.controller->Start();
        if (stop)
            h.controller->Stop();
        else
            h.controller->PauseOrResume();
        EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsStopped);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_FALSE(finished[0][0].toBool()) << "the task ended by itself, not by the stop";
        // Only the outer pause or stop question and the nested summary are asked, and the late Yes
        // starts no stitching.
        EXPECT_EQ(h.Questions().size(), 2);
        EXPECT_TRUE(h.stitch.calls.empty());
    }
}

// Changing the levels while paused changes the label only. The paused task keeps its total and its
// download count, and it fetches its original tiles when resumed.
TEST(DownloadController, RecountWhilePausedChangesOnlyTheLabel) {
    Harness h(SlowTiles(40ms));
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({10, 11, 12, 13});
    const std::int64_t count = h.controller->TileCount();
    h.controller->Start();
    ASSERT_TRUE(WaitUntil([&] { return h.controller->Counters().Succeed >= 2; }));
    h.fakes.messages.answers = {true};
    h.controller->PauseOrResume();
    ASSERT_EQ(h.controller->Status(), TDownloadStatus::dsPaused);
    const QString label = h.controller->TileCountText();
    h.SetLevels({10});
    EXPECT_NE(h.controller->TileCountText(), label);
    EXPECT_EQ(h.controller->Counters().Total, count);
    EXPECT_EQ(h.controller->DownloadTileCount(), count);
    h.controller->PauseOrResume();
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.controller->Counters().Succeed, count);
    EXPECT_EQ(CountFiles(h.tiles()), static_cast<std::size_t>(count));
}

TEST(DownloadController, LevelsTickedWhileDownloadingAreCountedOnceTheTaskEnds) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "ran to its end");
        // The 200 ms answers keep the stopped variant running until the Stop, while the 5 ms
        // answers let the other variant finish quickly.
        Harness h(SlowTiles(stop ? 200ms : 5ms));
        h.SetBox(kLat1, kLng1, kLat2, kLng2);
        h.SetLevels({10, 11});
        const std::int64_t started = h.controller->TileCount();
        const QString startedLabel = h.controller->TileCountText();
        h.controller->Start();
        ASSERT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);
        // The running task keeps its levels, count and label.
        h.SetLevels({10, 11, 12});
        EXPECT_EQ(h.controller->TileCount(), started);
        EXPECT_EQ(h.controller->TileCountText(), startedLabel);
        // During the run, the stored selection stays at the task's levels, not at the newly ticked
        // list.
        EXPECT_EQ(h.settings.GetStrSetting(engine::StrSetting::SelectedZoomLevels), "10,11");

        if (stop) {
            h.fakes.messages.answers = {true};
            h.controller->Stop();
        }
        ASSERT_TRUE(h.RunToEnd());
        if (!stop) {
            // The summary reports the task that ran.
            ASSERT_EQ(h.Questions().size(), 1);
            EXPECT_TRUE(h.Questions()[0].startsWith(QStringLiteral("已成功下载 ") +
                                                    QString::number(started) + " "));
        }
        // Then the label, the stored selection and the next start follow the list.
        EXPECT_GT(h.controller->TileCount(), started);
        EXPECT_NE(h.controller->TileCountText(), startedLabel);
        EXPECT_EQ(h.settings.GetStrSetting(engine::StrSetting::SelectedZoomLevels), "10,11,12");
        EXPECT_TRUE(h.controller->TileBounds()[12].Checked);
    }
}

TEST(DownloadController, ACountAboveTheCapIsReportedTrueAndFetchedOnlyUpToTheCap) {
    {
        // The true count, above four trillion, appears in the message, while every counter and
        // progress maximum stops at 2147483647, the largest 32-bit signed value.
        SCOPED_TRACE("the program's cap, with the whole world at level 21");
        Harness h(SlowTiles(5s));
        h.settings.SetIntSetting(engine::IntSetting::MaxThread, 1);
        // The corners span nearly the whole map in both latitude and longitude, so level 21 gives
        // a huge count.
        h.SetBox(84.9, -179.9, -84.9, 179.9);
        h.SetLevels({21});
        const std::int64_t count = h.controller->TileCount();
        ASSERT_GT(count, 4'000'000'000'000LL);
        h.controller->Start();
        EXPECT_EQ(h.fakes.messages.Texts(), QStringList{app::CapMessage(count, 2147483647)});
        EXPECT_TRUE(h.fakes.messages.Texts()[0].startsWith(QStringLiteral("一共 ") +
                                                           QString::number(count)));
        EXPECT_EQ(h.controller->DownloadTileCount(), 2147483647);
        EXPECT_EQ(h.controller->Counters().Total, 2147483647);
        EXPECT_EQ(h.controller->ProgressMaximum(), 2147483647);
        EXPECT_EQ(h.taskbar.ProgressValueMax(), 2147483647);
        h.fakes.messages.answers = {true};
        h.controller->Stop();
        EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsStopped);
    }
    {
        SCOPED_TRACE("a lowered cap, run to its end");
        Harness h;
        h.SetBox(kLat1, kLng1, kLat2, kLng2);
        h.SetLevels({10, 11, 12});
        const std::int64_t count = h.controller->TileCount();
        ASSERT_GT(count, 5);
        // With a cap of 5, only five requests are made, and the summary reads as a complete
        // download of five tiles, with no line about tiles still to download.
        h.controller->SetMaxTaskTiles(5);
        h.controller->Start();
        ASSERT_TRUE(h.RunToEnd());
        EXPECT_EQ(h.fakes.messages.shown.front().text, app::CapMessage(count, 5));
        EXPECT_EQ(h.server.Total(), 5);
        EXPECT_EQ(CountFiles(h.tiles()), 5u);
        EXPECT_EQ(h.controller->Counters().Succeed, 5);
        EXPECT_EQ(h.Questions(), QStringList{QStringLiteral("已成功下载 5 张瓦片。\r\n\r\n") +
                                             SizeLine(5 * kPngSize) + Average(5 * kPngSize, 5)});
    }
}

// The centre of Baidu tile (x, y) at level z, in the map's own degrees.
engine::TGLatLng BaiduTileCentre(int x, int y, int z) {
    // A Baidu tile at level z spans 256 * 2^(18 - z) map units. At level 10 that is 256 * 256 =
    // 65536, so tile 180's centre sits at 180.5 * 65536. The projection result is dereferenced
    // without a check.
    const double metresPerTile = 256.0 * std::ldexp(1.0, 18 - z);
    return *engine::BaiduMercatorToLatLng((x + 0.5) * metresPerTile, (y + 0.5) * metresPerTile);
}

TEST(DownloadController, BaiduLabelShowsTheTilesTheTaskCounts) {
    Harness h(SlowTiles(5s));
    h.fakes.page.mapType = TMapType::mtBaiduRoadMap;
    // Two vertices in the middle of Baidu tiles 40 columns and 25 rows apart at level 10.
    h.SetArea({BaiduTileCentre(180, 60, 10), BaiduTileCentre(219, 84, 10)});
    h.SetLevels({10});
    ASSERT_EQ(h.controller->TileCount(), 1000);
    EXPECT_EQ(h.controller->TileCountText(),
              QStringLiteral("40 列 x 25 行 = 1000 瓦片 \r\n宽 86 cm x 高 54 cm (dpi:300)"));
    h.controller->Start();
    EXPECT_EQ(h.controller->Counters().Total, 1000);
    EXPECT_EQ(h.controller->ProgressMaximum(), 1000);
    h.fakes.messages.answers = {true};
    h.controller->Stop();
}

// Levels 17 and 18 of a 3D-layer area over Beijing: the label counts the five tiles the
// download then fetches and stores under their Baidu numbers.
TEST(DownloadController, Baidu3DLabelCountsTheTilesTheDownloadFetches) {
    Harness h;
    h.fakes.page.mapType = TMapType::mtBaidu3D;
    // The level 18 corners x and x + 1 are a 2 by 2 block. Because x and y are even, the block
    // halves into the single level 17 tile (x/2, y/2), so the total is 4 + 1 = 5.
    constexpr int x = 50616, y = 18848;  // level 18, even: one tile at level 17
    h.SetArea({BaiduTileCentre(x, y, 18), BaiduTileCentre(x + 1, y + 1, 18)});
    h.SetLevels({17, 18});
    ASSERT_EQ(h.controller->TileCount(), 5);
    EXPECT_TRUE(h.controller->TileCountText().startsWith(QStringLiteral("2 列 x 2 行 = 5 瓦片 ")))
        << h.controller->TileCountText().toStdString();
    h.controller->Start();
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.server.Total(), 5);
    EXPECT_EQ(CountFiles(h.tiles()), 5u);
    // Checks the level 17 tile and the far level 18 corner, each stored under its own Baidu
    // numbers as a PNG.
    for (const auto& [tx, ty, z] : {std::tuple{x / 2, y / 2, 17}, std::tuple{x + 1, y + 1, 18}}) {
        EXPECT_TRUE(std::filesystem::exists(
            engine::BaseTilePath(h.tiles(), TMapType::mtBaidu3D,
                                 {tx, ty, static_cast<std::int8_t>(z)}, engine::TImgType::itPNG)))
            << tx << "," << ty << "," << z;
    }
}

TEST(DownloadController, ABaiduAreaThatCannotBeProjectedIsNotCounted) {
    Harness h;
    h.fakes.page.mapType = TMapType::mtBaiduSatellite;
    h.SetLevels({10});
    // A NaN latitude cannot be projected. The label stays empty, one error message is shown, and a
    // start then sends no request.
    h.SetArea({{39.9, 116.3}, {std::nan(""), 116.4}});
    EXPECT_EQ(h.controller->TileCountText(), QString());
    ASSERT_EQ(h.fakes.messages.shown.size(), 1u);
    EXPECT_EQ(h.fakes.messages.shown[0].kind, QStringLiteral("error"));
    h.controller->Start();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsStopped);
    Spin(200ms);
    EXPECT_EQ(h.server.Total(), 0);
}

// The first `fast` requests are answered at once, the others after `delay`.
testsupport::TileServer::Rule FastThenSlow(int fast, std::chrono::milliseconds delay) {
    // The counter is shared by every copy of the rule and read atomically on the server's threads.
    // fetch_add returns the value before the increment, so requests 0 to fast - 1 are answered at
    // once.
    auto served = std::make_shared<std::atomic<int>>(0);
    return [served, fast, delay](const testsupport::TileRequest&) {
        return served->fetch_add(1) < fast ? ta::Png() : ta::Slow(ta::Png(), delay);
    };
}

// The first `fast` tiles are answered at once, the others once `hold` lets them go.
testsupport::TileServer::Rule FastThenHeld(int fast,
                                           std::shared_ptr<testsupport::AnswerHold> hold) {
    auto served = std::make_shared<std::atomic<int>>(0);
    return [served, fast, hold](const testsupport::TileRequest&) {
        // From request number `fast` onward, each answer blocks on the hold until the test
        // releases it.
        if (served->fetch_add(1) >= fast)
            hold->Hold();
        return ta::Png();
    };
}

// Starts two workers on a server that answers two tiles at once and then stalls; true once
// both tiles are in and the timer runs.
bool StartWithTwoTilesIn(Harness& h) {
    h.settings.SetIntSetting(engine::IntSetting::MaxThread, 2);
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({10, 11, 12});
    h.controller->Start();
    // Waiting for the timer as well as the two successes makes sure the next Tick measures an
    // interval in which both tiles arrived.
    return WaitUntil(
        [&] { return h.controller->Counters().Succeed == 2 && h.controller->TimerActive(); });
}

TEST(DownloadController, AnIntervalWithoutBytesShowsSpeedZero) {
    Harness h(FastThenSlow(2, 10s));
    ASSERT_TRUE(StartWithTwoTilesIn(h));
    h.controller->Tick();  // takes in the two tiles
    EXPECT_EQ(h.controller->Counters().Speed1, 2 * kPngSize);
    EXPECT_EQ(h.controller->Counters().Speed2, 2);
    h.controller->Tick();  // nothing new
    EXPECT_EQ(h.controller->Counters().Speed1, 0);
    EXPECT_EQ(h.controller->Counters().Speed2, 0);
    // With nothing new in the interval, the progress text ends with zero bytes and zero tiles per
    // second.
    EXPECT_TRUE(h.controller->ProgressText().endsWith(QStringLiteral("|0B/s,0 张/s")))
        << h.controller->ProgressText().toStdString();
    h.fakes.messages.answers = {true};
    h.controller->Stop();
}

TEST(DownloadController, TheRunningSpeedIsPerSecondWhateverTheTicksInterval) {
    // Two tiles come in during the interval.
    struct Case {
        // Two tiles arrive in each interval, so the speed is 2 * 1000 / interval ms tiles per
        // second. That gives 4 for 500 ms, 8 for 250 ms and 1 for 2000 ms, and the byte speed is
        // that figure times kPngSize.
        std::chrono::milliseconds interval;
        std::int32_t bytesPerSecond, tilesPerSecond;
    };
    const Case cases[] = {
        {500ms, 4 * kPngSize, 4},
        {250ms, 8 * kPngSize, 8},
        {2000ms, kPngSize, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval.count());
        Harness h(FastThenSlow(2, 10s));
        ASSERT_TRUE(StartWithTwoTilesIn(h));
        // Advancing the fake clock sets the length of the interval that the next Tick divides by.
        h.fakes.clock.now += c.interval;
        h.controller->Tick();
        EXPECT_EQ(h.controller->Counters().Speed1, c.bytesPerSecond);
        EXPECT_EQ(h.controller->Counters().Speed2, c.tilesPerSecond);
        h.fakes.messages.answers = {true};
        h.controller->Stop();
    }
}

TEST(DownloadController, ThirtyIdleMinutesEndTheTaskOnceTheTilesInHandAreIn) {
    Harness h;
    auto hold = std::make_shared<testsupport::AnswerHold>(h.server.Server());
    h.server.SetRule(FastThenHeld(2, hold));
    h.settings.SetIntSetting(engine::IntSetting::MaxThread, 2);
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({10, 11, 12});
    const std::int64_t count = h.controller->TileCount();
    h.controller->Start();
    // Waits until two tiles are counted, the timer runs and two more requests are blocked on the
    // hold, so two tiles are in hand during the idle time.
    ASSERT_TRUE(WaitUntil([&] {
        return h.controller->Counters().Succeed == 2 && h.controller->TimerActive() &&
               hold->Held() == 2;
    }));
    h.controller->Tick();
    // A long pause does not count as idle time: resuming is activity.
    h.fakes.messages.answers = {true};
    h.controller->PauseOrResume();
    // Forty-five minutes pass while paused, yet the resume counts as activity, so the next Tick
    // does not end the task.
    h.fakes.clock.Advance(45min);
    h.controller->PauseOrResume();
    h.controller->Tick();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);

    // Twenty-nine idle minutes keep the task going, while one more minute, making thirty, ends it.
    h.fakes.clock.Advance(29min);
    h.controller->Tick();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);
    // Idle: the workers are stopped, but the two tiles in hand are still coming.
    h.fakes.clock.Advance(1min);
    h.controller->Tick();
    // Even after the idle end, the status stays downloading while the two held tiles are
    // outstanding.
    h.controller->Tick();
    EXPECT_EQ(h.controller->Status(), TDownloadStatus::dsDownloading);
    EXPECT_EQ(h.Questions().size(), 1) << "no summary while tiles are being written";

    // Releasing the hold lets the two tiles in hand arrive, and only then can the task reach its
    // summary.
    hold->Release();
    ASSERT_TRUE(h.RunToEnd());
    // The tiles never fetched are still to download; the task does not read as complete.
    EXPECT_EQ(
        h.Questions().back(),
        QStringLiteral("已成功下载 4 张瓦片，还有 ") + QString::number(count - 4) +
            QStringLiteral(" 张需要下载，请重新下载一次。\r\n") + QStringLiteral("文件大小为 ") +
            Size(4 * kPngSize) + QStringLiteral("，下载共耗时 ") +
            QString::fromStdString(engine::FormatElapsedTime(h.controller->Counters().ElapsedMs)) +
            QStringLiteral(" 。") + QStringLiteral("\r\n\r\n平均下载速度 0B/s，0 张/s ") +
            QStringLiteral("\r\n\r\n现在是否需要拼接或者导出地图？"));
    // The elapsed time comes from the counters, because the fake clock moved, and the average
    // reads 0B/s and 0 张/s, unlike the clock-still texts of Average().
    EXPECT_EQ(CountFiles(h.tiles()), 4u);
    EXPECT_EQ(h.server.Total(), 4) << "no address was taken after the idle end";
    EXPECT_EQ(h.controller->Counters().Succeed, 4);
}

TEST(DownloadController, AutomaticStitchingTakesTheTaskWithoutSummaryOrPowerOffQuestion) {
    Harness h;
    // With automatic stitching on, the summary question is skipped, and the task file goes
    // straight to the stitching with automatic start.
    h.settings.SetBoolSetting(engine::BoolSetting::AutoCombineImage, true);
    h.settings.SetBoolSetting(engine::BoolSetting::ForceShutDownWindows, true);
    h.SetBox(kLat1, kLng1, kLat2, kLng2);
    h.SetLevels({10, 11});
    h.controller->Start();
    ASSERT_TRUE(h.RunToEnd());
    ASSERT_EQ(h.stitch.calls.size(), 1u);
    EXPECT_EQ(h.stitch.calls[0].taskFile, h.store.FileOf(h.store.name));
    EXPECT_TRUE(h.stitch.calls[0].autoStart);
    EXPECT_TRUE(h.Questions().isEmpty());
    // The stitching asks the power-off question once it is done, not the download.
    EXPECT_TRUE(h.fakes.powerOff.captions.isEmpty());
}

TEST(DownloadController, PowerOffQuestionComesBeforeTheSummary) {
    for (const bool powerOff : {false, true}) {
        SCOPED_TRACE(powerOff ? "answered Yes" : "answered No");
        Harness h;
        h.settings.SetBoolSetting(engine::BoolSetting::ForceShutDownWindows, true);
        h.fakes.powerOff.answer = powerOff;
        int powerOffQuestionsBeforeSummary = -1;
        // Records how many power-off questions had been asked when the summary was shown. The
        // expected 1 shows that the power-off question comes first.
        h.fakes.messages.duringMessage = [&] {
            powerOffQuestionsBeforeSummary = h.fakes.powerOff.captions.size();
        };
        h.SetBox(kLat1, kLng1, kLat2, kLng2);
        h.SetLevels({10, 11});
        h.controller->Start();
        ASSERT_TRUE(h.RunToEnd());
        EXPECT_EQ(h.fakes.powerOff.captions, QStringList{QStringLiteral("自动关机")});
        // Power is turned off once only when the power-off question is answered Yes. Either way,
        // one summary follows.
        EXPECT_EQ(h.fakes.powerOff.poweredOff, powerOff ? 1 : 0);
        ASSERT_EQ(h.Questions().size(), 1);
        EXPECT_EQ(powerOffQuestionsBeforeSummary, 1);
    }
}

}  // namespace
}  // namespace downloadui
