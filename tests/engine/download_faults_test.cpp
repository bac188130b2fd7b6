// How the workers meet the faults of real tile servers: error pages, images under error
// statuses, pages in place of tiles, broken transfers, the layer-11 redirect to a missing tile,
// and stop or pause in the middle of endless retries.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "download_fixture.h"
#include "engine/core/body_limits.h"
#include "engine/core/catalogue.h"
#include "engine/download/installed_data.h"
#include "engine/download/tile_path.h"
#include "engine/download/worker_reaper.h"
#include "support/peak_memory.h"

using namespace engine;
using downloadtest::DownloadFixture;
using downloadtest::Eventually;
using downloadtest::OneLevel;
using downloadtest::Report;
namespace ta = testsupport::tileanswers;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

// Answers served in order; the last one repeats.
testsupport::TileServer::Rule Sequence(std::vector<testsupport::CannedAnswer> answers) {
    // The counter is held through a shared pointer, so every copy of the rule advances one count.
    // fetch_add gives requests that arrive together different indices.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [answers = std::move(answers), next](const testsupport::TileRequest&) {
        const std::size_t i = next->fetch_add(1);
        // Past the end, the last answer repeats: with three answers, requests 0, 1 and 2 get their
        // own answer and request 5 gets the third.
        return answers[std::min(i, answers.size() - 1)];
    };
}

// One scenario for the single tile 7, 9 at level 5: the answers served, the tries expected, the
// report, the stored file type and the log line.
struct FaultCase {
    const char* name;
    TMapType layer;
    std::vector<testsupport::CannedAnswer> answers;
    int requests;         // tries made for the one tile (3 allowed)
    Report report;        // size -1: not checked
    TImgType storedAs;    // itError: no tile file at all
    std::string logLine;  // empty: nothing logged
};

}  // namespace

TEST(DownloadFaults, EachAnswerGivesItsTriesReportFileAndLogLine) {
    // The expected sizes are the byte lengths of the canned bodies, since a report gives the size
    // received.
    const int png = static_cast<int>(ta::SmallPng().size());
    const int html = static_cast<int>(ta::HtmlPage().size());
    const TMapType osm = TMapType::mtOsmRoadMap;             // PNG layer
    const TMapType satellite = TMapType::mtGoogleSatellite;  // JPG layer
    // 404 and 400 pages end after one try, and a 404 that carries an image counts as a tile. Pages
    // under 200, 5xx statuses, cut bodies and unknown codes are tried all three times. A stored
    // image keeps its own type, so a PNG on a JPG layer is stored as .png.
    const std::vector<FaultCase> cases = {
        {"404 page: one try, missing",
         osm,
         {ta::Html(404)},
         1,
         {false, html, 404},
         TImgType::itError,
         "404 Not Found 服务器不存在请求的瓦片。"},
        {"400 page: one try",
         osm,
         {ta::Html(400)},
         1,
         {false, html, 400},
         TImgType::itError,
         "400 Bad Request 服务器未能理解请求。"},
        {"404 with an image is a tile",
         osm,
         {ta::Png(404)},
         1,
         {true, png, 404},
         TImgType::itPNG,
         ""},
        {"page under 200: every try, image error",
         osm,
         {ta::Html(200)},
         3,
         {false, html, 200},
         TImgType::itError,
         "200 Image error"},
        {"empty 200: every try",
         osm,
         {ta::Html(200)},
         3,
         {false, -1, 200},
         TImgType::itError,
         "200 Image error"},
        {"500 every time",
         osm,
         {ta::ServerError()},
         3,
         {false, -1, 500},
         TImgType::itError,
         "500 Internal Server Result 服务器遇到不可预知的情况 。"},
        {"500 twice, then the tile",
         osm,
         {ta::ServerError(), ta::ServerError(), ta::Png()},
         3,
         {true, png, 200},
         TImgType::itPNG,
         ""},
        {"body cut short is never stored",
         osm,
         {ta::CutMidBody(ta::Png(), 20)},
         3,
         {false, 0, 500},
         TImgType::itError,
         "500 Internal Server Result 服务器遇到不可预知的情况 。"},
        {"dropped, then the tile",
         osm,
         {[] {
              // The first try's connection is dropped and the second try gets the tile, so two
              // requests in all.
              auto a = ta::Png();
              a.fault = testsupport::CannedAnswer::Fault::DropConnection;
              return a;
          }(),
          ta::Png()},
         2,
         {true, png, 200},
         TImgType::itPNG,
         ""},
        {"PNG for a JPG layer keeps .png",
         satellite,
         {ta::Png()},
         1,
         {true, png, 200},
         TImgType::itPNG,
         ""},
        {"503 unknown to nobody",
         osm,
         {ta::Html(503)},
         3,
         {false, html, 503},
         TImgType::itError,
         "503 Service Unavailable 服务器临时过载或当机 。"},
        {"599 unknown code",
         osm,
         {ta::Html(599)},
         3,
         {false, html, 599},
         TImgType::itError,
         "599 599 未知错误。"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<testsupport::CannedAnswer> answers = c.answers;
        // The empty-200 case shares Html(200) with the page case and clears the body here. Its
        // size is left unchecked.
        if (std::string(c.name) == "empty 200: every try") {
            answers[0].body.clear();
        }
        DownloadFixture f(Sequence(answers));
        // OneLevel(5, 7, 7, 9, 9) plans only tile 7, 9 at level 5, fetched by one worker.
        ASSERT_TRUE(f.Run(f.Plan(c.layer, OneLevel(5, 7, 7, 9, 9)), 1));
        EXPECT_EQ(f.server.Total(), c.requests);
        const auto reports = f.Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].succeed, c.report.succeed);
        EXPECT_EQ(reports[0].code, c.report.code);
        if (c.report.size >= 0) {
            EXPECT_EQ(reports[0].size, c.report.size);
        }
        // Only the path of the type named by storedAs may exist; itError means neither the PNG nor
        // the JPG path exists.
        for (const TImgType type : {TImgType::itPNG, TImgType::itJPG}) {
            const auto tile = BaseTilePath(f.out.path(), c.layer, {7, 9, 5}, type);
            EXPECT_EQ(std::filesystem::exists(tile), type == c.storedAs) << tile;
        }
        const auto column = TileFolderPath(f.out.path(), MapTileFolders[Ord(c.layer)], 5, 7);
        // The column folder may not exist when nothing is stored. When it does exist, it holds the
        // tile alone, or nothing for a failed tile.
        if (std::filesystem::exists(column)) {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(column),
                                    std::filesystem::directory_iterator()),
                      c.storedAs == TImgType::itError ? 0 : 1)
                << "no temporary file is left behind";
        }
        const auto log = f.LogLines();
        const bool logged = std::find(log.begin(), log.end(), c.logLine) != log.end();
        // With no expected line, no log line may start with "200 ", so a stored tile logs no image
        // error.
        if (c.logLine.empty()) {
            EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                    [](const std::string& l) { return l.rfind("200 ", 0) == 0; }),
                      0);
        } else {
            EXPECT_TRUE(logged) << c.logLine;
        }
    }
}

TEST(DownloadFaults, UnwritableOutputFolderCountsEveryTryAndReportsNotSaved) {
    DownloadFixture f;
    // The output folder's place is taken by a plain file, so no tile folder can be made.
    testsupport::WriteFileBytes(f.out / "blocked", "x");
    auto plan = f.Plan(TMapType::mtOsmRoadMap, OneLevel(2, 0, 0, 0, 0));
    plan.Settings.OutPutDirectory = f.out / "blocked";
    ASSERT_TRUE(f.Run(std::move(plan), 1));
    // Three requests show that a failure to save is tried again like a failed transfer.
    EXPECT_EQ(f.server.Total(), 3);
    ASSERT_EQ(f.Reports().size(), 1u);
    EXPECT_FALSE(f.Reports()[0].succeed);
}

// A tile server that never ends a body: each try fails once the tile limit is passed, memory
// stays near that limit, nothing is stored for the tile, and the next tile comes normally.
TEST(DownloadFaults, EndlessTileBodyFailsEveryTryWithFlatMemoryAndTheNextTileIsStored) {
    // The body is emptied so that only the EndlessBody fault supplies bytes.
    auto endless = ta::Png();
    endless.body.clear();
    endless.fault = testsupport::CannedAnswer::Fault::EndlessBody;
    DownloadFixture f([endless](const testsupport::TileRequest& request) {
        // Only requests for column 7 at level 5 are endless; tile 8, 9 gets the small PNG.
        return request.target.rfind("/5/7/", 0) == 0 ? endless : ta::Png();
    });
    const std::size_t peakBefore = testsupport::PeakResidentBytes();
    ASSERT_TRUE(f.Run(f.Plan(TMapType::mtOsmRoadMap, OneLevel(5, 7, 8, 9, 9)), 1));
    // Peak resident memory may grow by less than two tile limits plus 8 MiB, so a body is never
    // held far past the limit.
    EXPECT_LT(testsupport::PeakResidentBytes() - peakBefore, 2 * kMaxTileBodyBytes + (8u << 20));
    // The server may send less than the limit plus 16 MiB for each of the three tries, so each try
    // stops reading soon after the limit.
    EXPECT_LT(f.server.Server().EndlessBytesSent(), 3 * (kMaxTileBodyBytes + (16u << 20)));
    EXPECT_EQ(f.server.Count("/5/7/9.png"), 3);
    const int png = static_cast<int>(ta::SmallPng().size());
    // The endless tile is reported once as failed, with size 0 and code 500, and then the next
    // tile succeeds.
    EXPECT_EQ(f.Reports(), (std::vector<Report>{{false, 0, 500}, {true, png, 200}}));
    const auto endlessTile =
        BaseTilePath(f.out.path(), TMapType::mtOsmRoadMap, {7, 9, 5}, TImgType::itPNG);
    EXPECT_FALSE(std::filesystem::exists(endlessTile.parent_path()) &&
                 !std::filesystem::is_empty(endlessTile.parent_path()))
        << "nothing stored for the endless tile";
    EXPECT_EQ(testsupport::ReadFileBytes(
                  BaseTilePath(f.out.path(), TMapType::mtOsmRoadMap, {8, 9, 5}, TImgType::itPNG)),
              ta::SmallPng());
    const auto log = f.LogLines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("larger than") != std::string::npos;
                            }),
              1)
        << "logged once for the tile";
}

TEST(DownloadFaults, SosoRedirectToAMissingTileStoresTheSubstituteWhole) {
    const std::string substitute = testsupport::ReadFileBytes(
        std::filesystem::path(VANTOREL_SOURCE_DIR) / "resources" / "404.png");
    ASSERT_FALSE(substitute.empty()) << "resources/404.png is missing";
    // The test compares the stored tile with the source copy of 404.png, so LoadSubstituteImage
    // must yield those same bytes.
    ASSERT_EQ(LoadSubstituteImage(), substitute) << "the installed-data lookup finds another file";
    // A redirect whose body is longer than the substitute: nothing of it may survive.
    auto redirect = ta::Redirect("http://p0.map.gtimg.com/404.png");
    // The redirect body is three times the substitute's length, so any of its bytes left in the
    // stored file would make the file differ.
    redirect.body.assign(substitute.size() * 3, '<');
    // On the Soso layer, both a redirect and a 404 page store the substitute whole and report
    // success with its size and the answer's status.
    for (const auto& answer : {redirect, ta::Html(404)}) {
        SCOPED_TRACE(answer.status);
        DownloadFixture f([answer](const testsupport::TileRequest&) { return answer; });
        auto plan = f.Plan(TMapType::mtSosoRoadMap, OneLevel(4, 3, 3, 5, 5));
        plan.SubstituteImage = LoadSubstituteImage();
        ASSERT_TRUE(f.Run(std::move(plan), 1));
        EXPECT_EQ(testsupport::ReadFileBytes(BaseTilePath(f.out.path(), TMapType::mtSosoRoadMap,
                                                          {3, 5, 4}, TImgType::itPNG)),
                  substitute);
        EXPECT_EQ(
            f.Reports(),
            (std::vector<Report>{{true, static_cast<int>(substitute.size()), answer.status}}));
    }
    // Other layers never substitute.
    DownloadFixture other([redirect](const testsupport::TileRequest&) { return redirect; });
    // On the OSM layer, the same redirect with a substitute set is still reported as failed.
    auto plan = other.Plan(TMapType::mtOsmRoadMap, OneLevel(4, 3, 3, 5, 5));
    plan.SubstituteImage = substitute;
    ASSERT_TRUE(other.Run(std::move(plan), 1));
    EXPECT_FALSE(other.Reports().at(0).succeed);
}

TEST(DownloadFaults, SleepsAndEndlessRetriesGiveWayToPauseAndTerminateWithinASecond) {
    struct HaltCase {
        const char* name;
        int delaySeconds;
    };
    // Immediate retries and a 30-second delay between tries must both give way to pause and to
    // terminate.
    const std::vector<HaltCase> cases = {
        {"immediate retries of a 500", 0},
        {"a 30 s delay between tries", 30},
    };
    // The first row of the level: one address in the hand of each of the two workers.
    const std::vector<std::string> inHand = {"/3/0/0.png", "/3/1/0.png"};
    for (const HaltCase& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadFixture f([](const testsupport::TileRequest&) { return ta::ServerError(); });
        // Whether every address in hand was asked for more often than `before` counts.
        const auto eachAskedSince = [&](const std::map<std::string, int>& before) {
            const auto counts = f.server.Counts();
            return std::all_of(inHand.begin(), inHand.end(), [&](const std::string& target) {
                const auto now = counts.find(target);
                const auto then = before.find(target);
                return now != counts.end() &&
                       now->second > (then == before.end() ? 0 : then->second);
            });
        };
        // A 2 by 2 block at level 3 for two workers; inHand holds the two addresses of the first
        // row.
        auto plan = f.Plan(TMapType::mtOsmRoadMap, OneLevel(3, 0, 1, 0, 1));
        // FailedTryTimes 0 together with an answer that is always 500 keeps the tries going, so no
        // tile ends on its own before terminate.
        plan.Settings.FailedTryTimes = 0;
        plan.Settings.DownloadDelay = c.delaySeconds;
        f.Start(std::move(plan), 2);
        // Both workers hold their address: one worker's quick retries alone are not enough.
        ASSERT_TRUE(Eventually([&] { return eachAskedSince({}); }));

        // Each worker ends the try in hand and waits before the next, keeping its tile.
        f.pool.Pause();
        // Quiet must be reached within a second, even while a worker is in its 30-second delay.
        ASSERT_TRUE(Eventually([&] { return f.pool.Quiet(); }, milliseconds(1000)));
        const auto whilePaused = f.server.Counts();
        // 600 ms without a new request shows that the pause holds.
        std::this_thread::sleep_for(milliseconds(600));
        EXPECT_EQ(f.server.Counts(), whilePaused) << "no request while paused";
        EXPECT_TRUE(f.Reports().empty()) << "the tiles in hand are kept over a pause";

        // Resume goes on with the same two addresses at once, then terminate ends it all.
        f.pool.Resume();
        // After Resume both addresses are asked for again, so the tiles in hand were kept over the
        // pause.
        ASSERT_TRUE(Eventually([&] { return eachAskedSince(whilePaused); }));
        const auto begun = steady_clock::now();
        // Terminate must end every worker, whether sleeping or retrying, within a second, and each
        // address in hand then gets one failed report.
        f.pool.Terminate();
        EXPECT_TRUE(WaitForReapedWorkers(milliseconds(1000)));
        EXPECT_LT(steady_clock::now() - begun, milliseconds(1000));
        const auto reports = f.Reports();
        EXPECT_EQ(reports.size(), 2u) << "each address in hand is reported once";
        for (const auto& report : reports) {
            EXPECT_FALSE(report.succeed);
        }
        // No address other than the two in hand was ever asked for, so no worker took a third
        // tile.
        for (const auto& [target, count] : f.server.Counts()) {
            EXPECT_TRUE(target == "/3/0/0.png" || target == "/3/1/0.png") << target;
        }
    }
}

TEST(DownloadFaults, AnErrorEscapingATileIsLoggedAndTheWorkerGoesOn) {
    // The progress handler of the owner throws: the worker logs it, makes no second report for
    // that address (the overlay pass is given up) and takes the next address.
    DownloadFixture f([](const testsupport::TileRequest& request) {
        // Requests containing lyrs=h@ get a PNG and all others a JPEG, which tells the hybrid
        // layer's overlay requests apart from the base tiles.
        return request.target.find("lyrs=h@") != std::string::npos ? ta::Png() : ta::Jpeg();
    });
    std::atomic<int> calls{0};
    f.pool.StartTask(f.Plan(TMapType::mtGoogleHybrid, OneLevel(3, 0, 0, 0, 2)), 1,
                     [&calls](bool, std::int32_t, std::int32_t) {
                         ++calls;
                         throw std::runtime_error("handler failed");
                     });
    ASSERT_TRUE(f.pool.WaitUntilFinished(std::chrono::seconds(10)));
    // Three base tiles give three handler calls and three requests in all, so each throw ends its
    // tile before any overlay request.
    EXPECT_EQ(calls.load(), 3);
    EXPECT_EQ(f.server.Total(), 3) << "no overlay request after the error";
    const auto log = f.LogLines();
    // Each escaped error is logged once, with the TTileDownloader.GetTile prefix before the
    // exception text.
    EXPECT_EQ(std::count(log.begin(), log.end(), "TTileDownloader.GetTile:handler failed"), 3);
}
