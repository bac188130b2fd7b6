/*
 * Runs the download workers of one task. Each TTileDownloader owns a thread that, while its run
 * switch is set, takes one address from the shared DownloadTask cursor, fetches and stores the
 * base tile and then the overlay tile, and reports the base tile through the progress callback.
 * Start, Stop and Terminate change the switch and the terminate flag under one mutex and wake the
 * condition variable that the thread waits on in FWaitTime slices. Once the cursor runs dry, the
 * worker marks the task finished, counts itself out once it is idle, and pauses itself; the last
 * worker counted fires the owner's allFinished. Every call into the owner passes through the
 * task's gate.
 */
#include "engine/download/tile_downloader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/catalogue.h"
#include "engine/core/number_format.h"
#include "engine/core/tile_math.h"
#include "engine/download/http_status_text.h"
#include "engine/download/tile_file.h"
#include "engine/download/tile_path.h"

namespace engine {
namespace {

// A proxy is used only when a proxy type is chosen and both host and port are given. Otherwise the
// default ProxyConfig goes to the client, whatever the user and password hold.
HttpClientConfig ClientConfigFor(const DownloadSettings& settings) {
    ProxyConfig proxy;
    if (settings.ProxyType != 0 && !settings.ProxyHost.empty() && !settings.ProxyPort.empty()) {
        proxy.host = settings.ProxyHost;
        proxy.port = settings.ProxyPort;
        proxy.user = settings.ProxyUser;
        proxy.pass = settings.ProxyPass;
    }
    return WorkerClientConfig(settings.UserAgent, proxy);
}

// An index outside 0 to kMapTypeCount - 1, such as -1 or kMapTypeCount, falls back to
// mtGoogleRoadMap instead of reading past the map type table.
TMapType ValidMapType(int index) {
    return index >= 0 && index < kMapTypeCount ? MapTypeOf(index) : TMapType::mtGoogleRoadMap;
}

}  // namespace

// A null feed is replaced by a fresh UrlSettingsFeed and a missing gate by a new CallbackGate, so
// Urls() and CallOwner always have an object. cursor_ reads plan_ after the move, which works
// because plan_ is declared before cursor_.
DownloadTask::DownloadTask(DownloadPlan plan, std::shared_ptr<UrlSettingsFeed> urls, Owner owner)
    : plan_(std::move(plan)),
      cursor_(plan_.Bounds, plan_.MaxTiles),
      urls_(urls ? std::move(urls) : std::make_shared<UrlSettingsFeed>()),
      owner_(std::move(owner)),
      gate_(owner_.gate ? owner_.gate : std::make_shared<CallbackGate>()) {}

void DownloadTask::Log(const std::string& message) const {
    if (!owner_.log) {
        return;
    }
    try {
        CallOwner([&] { owner_.log(message, plan_.Settings.LogFileName); });
    } catch (...) {
        // A log that cannot be written must not end a worker.
    }
}

// The increment and the last-worker test share one lock, so only the call that makes the count
// equal owner_.workers runs allFinished: with 3 workers, only the third call. With workers at 0
// the count never matches. A failing allFinished is logged rather than rethrown, because this runs
// on a worker's thread.
void DownloadTask::WorkerFinished() {
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        ++finishedWorkers_;
        last = finishedWorkers_ == owner_.workers;
    }
    finished_.notify_all();
    if (last && owner_.allFinished) {
        try {
            CallOwner(owner_.allFinished);
        } catch (const std::exception& error) {
            Log(std::string("TTileDownloader.Execute:") + error.what());
        } catch (...) {
            Log("TTileDownloader.Execute:");
        }
    }
}

int DownloadTask::FinishedWorkers() const {
    std::lock_guard lock(mutex_);
    return finishedWorkers_;
}

// The result is the predicate's value when the wait ends, so a count that is reached just as the
// timeout expires still gives true.
bool DownloadTask::WaitForFinishedWorkers(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, timeout, [&] { return finishedWorkers_ >= count; });
}

// task_ is initialised first, so the members after it can read the plan. F404Image refers into the
// plan held by the task that task_ keeps alive.
TTileDownloader::TTileDownloader(std::shared_ptr<DownloadTask> task)
    : task_(std::move(task)),
      FHttp(ClientConfigFor(task_->Plan().Settings)),
      builder_(ValidMapType(task_->Plan().Settings.MapTypeIndex)),
      FMapType(ValidMapType(task_->Plan().Settings.MapTypeIndex)),
      FOutPutDirectory(task_->Plan().Settings.OutPutDirectory),
      FFailedTryTimes(task_->Plan().Settings.FailedTryTimes),
      FDownloadDelay(task_->Plan().Settings.DownloadDelay),
      FLogFile(task_->Plan().Settings.LogFileName),
      FForceOverWrite(task_->Plan().Settings.OverWriteDownload),
      F404Image(task_->Plan().SubstituteImage) {}

// The thread sees the flag at its next wait, so the destructor blocks until the tile in hand is
// done.
TTileDownloader::~TTileDownloader() {
    Terminate();
    WaitFor();
}

// run_ and running_ change together under the mutex: run_ drives the waits, and running_ lets
// Halted read the state without the lock. The thread is created once; a Start after Terminate only
// sets the switch.
void TTileDownloader::Start() {
    {
        std::lock_guard lock(mutex_);
        run_ = true;
        running_.store(true, std::memory_order_release);
    }
    signal_.notify_all();
    if (!started_ && !Terminated()) {
        started_ = true;
        thread_ = std::thread([this] { Execute(); });
    }
}

void TTileDownloader::Stop() {
    {
        std::lock_guard lock(mutex_);
        run_ = false;
        running_.store(false, std::memory_order_release);
    }
    signal_.notify_all();
}

bool TTileDownloader::Active() const {
    std::lock_guard lock(mutex_);
    return run_;
}

void TTileDownloader::Terminate() {
    {
        std::lock_guard lock(mutex_);
        terminated_.store(true, std::memory_order_release);
    }
    signal_.notify_all();
}

void TTileDownloader::WaitFor() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool TTileDownloader::Halted() const {
    return !running_.load(std::memory_order_acquire) || Terminated();
}

// The wait returns after at most FWaitTime (500 ms) even when nothing changed, so Execute checks
// Terminated and TaskFinished again at least that often.
bool TTileDownloader::WaitForSignal() {
    std::unique_lock lock(mutex_);
    signal_.wait_for(lock, FWaitTime, [this] { return run_ || Terminated(); });
    // Busy is set under the lock that Stop takes, so once Stop has returned a worker that is
    // not busy cannot take an address before the next Start.
    const bool go = run_ && !Terminated();
    busy_.store(go, std::memory_order_release);
    return go;
}

void TTileDownloader::Idle() {
    std::lock_guard lock(mutex_);
    busy_.store(false, std::memory_order_release);
}

// If run_ is already clear on entry, the predicate holds and the call returns at once without
// sleeping.
void TTileDownloader::SleepWhileRunning(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    signal_.wait_for(lock, duration, [this] { return !run_ || Terminated(); });
}

// While the worker is running, the next try goes ahead at once. Otherwise busy drops and the
// worker polls WaitForSignal slice by slice until Start (true) or Terminate (false).
bool TTileDownloader::WaitBeforeNextTry() {
    if (!Halted()) {
        return true;
    }
    Idle();
    while (!Terminated()) {
        if (WaitForSignal()) {
            return true;
        }
    }
    return false;
}

void TTileDownloader::Execute() {
    while (!Terminated()) {
        if (WaitForSignal()) {
            // This is taken before the cursor step, so only the pass that first finds the cursor
            // empty counts the worker out. A later Start after that reaches the empty cursor again
            // but does not count it twice.
            const bool finishedBefore = TaskFinished();
            TTile tile;
            if (GetNextTile(tile)) {
                std::filesystem::path fileName;
                GetTile(tile, fileName);
            }
            Idle();
            // Counted out once it holds nothing, so that whoever hears of the last worker
            // finds every worker quiet.
            if (!finishedBefore && TaskFinished()) {
                task_->WorkerFinished();
            }
        }
        // A finished worker pauses itself, so from then on it only waits in slices until it is
        // terminated.
        if (TaskFinished() && Active()) {
            Stop();
        }
    }
}

bool TTileDownloader::GetNextTile(TTile& tile) {
    if (task_->Cursor().GetNextTile(tile)) {
        return true;
    }
    // Nothing clears taskFinished_ again, so a worker's task stays finished.
    taskFinished_.store(true, std::memory_order_release);
    return false;
}

// Settings are copied again only when the feed's generation has changed, so a running task picks
// up new values at its next tile or rebuilt URL.
TileUrls TTileDownloader::BuildUrls(const TTile& tile) {
    const std::uint64_t generation = task_->Urls().Generation();
    if (generation != urlGeneration_) {
        urlSettings_ = task_->Urls().Get();
        urlGeneration_ = generation;
    }
    return builder_.BuildTileUrl(tile, urlSettings_);
}

// Sizes above the int32 maximum are clamped: 3,000,000,000 bytes is reported as 2,147,483,647,
// because the event takes a 32-bit size.
void TTileDownloader::Report(bool succeed, std::int64_t size, int resultCode) {
    if (!onProgress_) {
        return;
    }
    const auto clamped = static_cast<std::int32_t>(
        std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
    task_->CallOwner([&] { onProgress_(succeed, clamped, resultCode); });
}

// Only a regular file counts; a directory or a failed stat reads as not found. size is set only on
// success.
bool TTileDownloader::FindExisting(const std::filesystem::path& path, std::int64_t& size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    size = static_cast<std::int64_t>(info.st_size);
    return true;
}

bool TTileDownloader::WriteTile(const std::filesystem::path& path, const std::string& body) {
    return StoreTileFile(path, body);
}

void TTileDownloader::HttpGetImage(const std::string& url, std::string& response,
                                   bool& imageNotFound, int& resultCode) {
    HttpResponse answer = FHttp.Get(url);
    if (!answer.transferred) {
        // No answer, a time-out or a body cut short: the status of a missing answer. The reason
        // is logged once per tile, so endless retries against a dead server cannot flood the log.
        if (!transportErrorLogged_) {
            transportErrorLogged_ = true;
            task_->Log(answer.error.empty() ? std::string("no HTTP answer") : answer.error);
        }
        resultCode = 500;
        return;
    }
    // An empty body leaves response as it was; GetTile clears it before each try.
    if (!answer.body.empty()) {
        response = std::move(answer.body);
    }
    resultCode = answer.status;
    // 400 and 404 mean that no such tile exists, which ends the retries; any other status keeps
    // the retry loop going.
    if (resultCode == 400 || resultCode == 404) {
        imageNotFound = true;
    }
}

// type carries over from the base pass, so the overlay is first looked for under the base tile's
// detected extension. reported keeps each address to one progress report, including when an
// exception escapes.
bool TTileDownloader::GetTile(const TTile& tile, std::filesystem::path& fileName) {
    bool saved = false;
    bool reported = false;
    int status = 200;
    try {
        TImgType type = DefaultImgType(FMapType);
        TileUrls urls = BuildUrls(tile);
        for (int pass = 0; pass < 2; ++pass) {
            const std::string_view folder =
                pass == 0 ? MapTileFolders[Ord(FMapType)] : MapOverlayFolders[Ord(FMapType)];
            std::string url = pass == 0 ? urls.Base : urls.Overlay;
            if (url.empty() && pass == 1) {
                // No overlay for this layer or zoom: the base tile is the last one, and there
                // is nothing on disk to look for.
                break;
            }
            // The folder is resolved once per pass; only the file name changes with the type.
            const std::filesystem::path tileFolder =
                TileFolderPath(FOutPutDirectory, folder, tile.z, tile.x);
            const auto pathFor = [&](TImgType t) {
                std::string name = FormatInt(tile.y);
                name += ImgFileExt(t);
                return tileFolder / name;
            };
            // Reset for each pass, so the result is that of the last pass run: a saved base tile
            // whose overlay fails gives false, while one with no overlay URL gives true.
            saved = false;
            status = 200;
            fileName = pathFor(type);

            // Without overwrite, a tile already on disk counts as saved and is reported with its
            // file size, and no request is made.
            if (!FForceOverWrite) {
                std::int64_t size = 0;
                bool found = FindExisting(fileName, size);
                // An overlay may have been stored under either extension (its type is only known
                // from its body), so both are looked for before it is fetched again.
                if (!found && pass == 1) {
                    for (const TImgType other : {TImgType::itPNG, TImgType::itJPG}) {
                        if (other != type && FindExisting(pathFor(other), size)) {
                            fileName = pathFor(other);
                            found = true;
                            break;
                        }
                    }
                }
                if (found) {
                    saved = true;
                    // Only the base pass reports; an overlay never adds to the progress count.
                    if (pass == 0) {
                        reported = true;
                        Report(true, size, 200);
                    }
                    continue;
                }
            }

            if (url.empty()) {
                // No base URL for this address: it still counts as one failed tile.
                reported = true;
                // status is still 200 here, so this failure is reported with status 200.
                Report(false, 0, status);
                break;
            }

            // The first try of each pass is part of the tile in hand and runs whatever the
            // run switch says; a further try waits while the worker is paused, and a
            // terminated worker gives the tile up instead.
            int tries = 0;
            transportErrorLogged_ = false;
            bool imageNotFound = false;
            bool gaveUp = false;
            // An FFailedTryTimes of 0 means unlimited tries until the tile is saved, is not found,
            // or is given up; with 3, at most three requests are made.
            while (!saved && (FFailedTryTimes == 0 || tries < FFailedTryTimes) && !imageNotFound) {
                if (tries > 0) {
                    const bool delayed = FDownloadDelay > 0;
                    if (delayed) {
                        SleepWhileRunning(std::chrono::seconds(FDownloadDelay));
                    }
                    if (!WaitBeforeNextTry()) {
                        gaveUp = true;
                        break;
                    }
                    // URLs are rebuilt only after a delay, so undelayed retries go to the same
                    // server. An empty rebuilt URL keeps the previous one.
                    if (delayed) {
                        // A new random server for the next try.
                        urls = BuildUrls(tile);
                        const std::string& fresh = pass == 0 ? urls.Base : urls.Overlay;
                        if (!fresh.empty()) {
                            url = fresh;
                        }
                    }
                }
                status = 200;
                // Cleared so that a failed request cannot leave the previous try's body to be
                // detected and saved.
                FImageStream.clear();
                HttpGetImage(url, FImageStream, imageNotFound, status);
                if (FMapType == TMapType::mtSosoRoadMap && (status == 302 || imageNotFound) &&
                    !F404Image.empty()) {
                    // The whole body becomes the substitute tile, never a mix of both.
                    FImageStream = F404Image;
                }
                // The outcome depends on the body, not the status: a body that is not an image
                // gives itError and nothing is written. A write under a newly detected extension
                // also changes fileName.
                type = DetectImgType(FImageStream);
                if (type != TImgType::itError) {
                    fileName = pathFor(type);
                    saved = WriteTile(fileName, FImageStream);
                }
                ++tries;
            }

            if (pass == 0) {
                reported = true;
                // The size reported is that of the last body fetched, whether it was saved or not.
                Report(saved, static_cast<std::int64_t>(FImageStream.size()), status);
                // A tile given up on is not logged as an HTTP failure. A status of 200 without a
                // saved tile means the body was not a recognised image or could not be written.
                if (!saved && !gaveUp) {
                    task_->Log(status == 200 ? std::string("200 Image error")
                                             : FormatInt(status) + " " + HttpStatusText(status));
                }
            }
            // A Terminate during the base tile's retries skips the overlay as well.
            if (gaveUp) {
                break;
            }
        }
    } catch (const std::exception& error) {
        task_->Log(std::string("TTileDownloader.GetTile:") + error.what());
        if (!reported) {
            Report(false, 0, status);
        }
        return false;
    } catch (...) {
        task_->Log("TTileDownloader.GetTile:");
        if (!reported) {
            Report(false, 0, status);
        }
        return false;
    }
    return saved;
}

}  // namespace engine
