#pragma once
// The workers of the running download task. Nothing here waits for a tile: pause, resume,
// terminate, a new task and the pool's end return at once. The request in hand always runs to
// its end; workers let go of (by a new task or the pool's end) finish their tile in the
// background, where the process's reaper joins them. Each task keeps its own plan and cursor,
// so an old worker never touches a newer task, and once the pool has gone none of its workers
// calls back into what its owner handed in.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/download/callback_gate.h"
#include "engine/download/download_plan.h"
#include "engine/download/tile_downloader.h"

namespace engine {

class TileDownloadPool {
  public:
    static constexpr int kMaxThreads = 80;

    explicit TileDownloadPool(DownloadLogSink log = {});
    // Lets the workers go (Terminate) and closes the way back to the owner: after it returns
    // no progress report, log line or end notice of its workers runs.
    ~TileDownloadPool();
    TileDownloadPool(const TileDownloadPool&) = delete;
    TileDownloadPool& operator=(const TileDownloadPool&) = delete;

    // Lets the previous task's workers go, then creates `threadCount` workers (kept within 1 to
    // 80) over a fresh cursor of `plan` and starts them. `urls` is read again for every tile;
    // without one the defaults apply. `allFinished` runs once, on a worker's thread, when the
    // last worker of this task has passed the last address. The workers of the previous task
    // may still report their tiles in hand through that task's callbacks.
    void StartTask(DownloadPlan plan, int threadCount, TDownloadProgressEvent progress,
                   std::shared_ptr<UrlSettingsFeed> urls = nullptr,
                   std::function<void()> allFinished = {});

    // Pause and resume of every worker (their run switches). A paused worker finishes the tile
    // in hand, overlay included, and takes no other; sleeps and further tries wait.
    void Pause();
    void Resume();
    // Lets the workers go: each finishes the tile in hand and ends. Returns at once; a no-op
    // without a task.
    void Terminate();

    int ThreadCount() const { return static_cast<int>(workers_.size()); }
    // True when every worker has passed the last address (or there is no worker).
    bool AllThreadsFinished() const;
    // True when no worker holds a tile: each has finished, or waits for Start between tiles or
    // before a further try. After Pause it stays true until Resume, so nothing is written.
    bool Quiet() const;
    // Waits until AllThreadsFinished or `timeout`; true when finished.
    bool WaitUntilFinished(std::chrono::milliseconds timeout) const;
    // The running task's cursor; nullptr without a task.
    const TileCursor* Cursor() const;

  private:
    DownloadLogSink log_;
    std::shared_ptr<CallbackGate> gate_ = std::make_shared<CallbackGate>();
    std::shared_ptr<DownloadTask> task_;
    std::vector<std::unique_ptr<TTileDownloader>> workers_;
};

}  // namespace engine
