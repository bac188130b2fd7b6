/*
 * Runs one download task at a time over TTileDownloader workers that share a single DownloadTask.
 * StartTask first lets the previous workers go. It then builds the task with the pool's log sink,
 * completion callback, worker count and gate, and starts the workers only once all are built.
 * Terminate hands the workers to ReapWorkers instead of joining them. The gate is shared by every
 * task the pool runs.
 */
#include "engine/download/download_pool.h"

#include <algorithm>

#include "engine/download/worker_reaper.h"

namespace engine {

TileDownloadPool::TileDownloadPool(DownloadLogSink log) : log_(std::move(log)) {}

TileDownloadPool::~TileDownloadPool() {
    Terminate();
    // Terminate returns without waiting, so reaped workers may still be running. Closing the
    // shared gate afterwards waits for their running callbacks and blocks later ones. The gate is
    // held by shared pointer, so it outlives the pool.
    gate_->Close();
}

void TileDownloadPool::StartTask(DownloadPlan plan, int threadCount,
                                 TDownloadProgressEvent progress,
                                 std::shared_ptr<UrlSettingsFeed> urls,
                                 std::function<void()> allFinished) {
    Terminate();
    // Example: 0 becomes 1 and 200 becomes 80. The task is told the same count the pool creates.
    const int count = std::clamp(threadCount, 1, kMaxThreads);
    task_ = std::make_shared<DownloadTask>(
        std::move(plan), std::move(urls),
        DownloadTask::Owner{log_, std::move(allFinished), count, gate_});
    workers_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto worker = std::make_unique<TTileDownloader>(task_);
        worker->SetOnDownloadProgress(progress);
        // Tags run from 0 to count-1.
        worker->SetTag(i);
        workers_.push_back(std::move(worker));
    }
    for (auto& worker : workers_) {
        worker->Start();
    }
}

void TileDownloadPool::Pause() {
    for (auto& worker : workers_) {
        worker->Stop();
    }
}

void TileDownloadPool::Resume() {
    for (auto& worker : workers_) {
        worker->Start();
    }
}

void TileDownloadPool::Terminate() {
    // Every worker is told first, so that they all wind down at once; the reaper joins them.
    for (auto& worker : workers_) {
        worker->Terminate();
    }
    // A moved-from vector is only in a valid but unspecified state, so it is cleared explicitly.
    ReapWorkers(std::move(workers_));
    workers_.clear();
    // Drops the pool's reference to the task, so Cursor and WaitUntilFinished see no task
    // afterwards.
    task_.reset();
}

bool TileDownloadPool::AllThreadsFinished() const {
    return std::all_of(workers_.begin(), workers_.end(),
                       [](const auto& worker) { return worker->TaskFinished(); });
}

bool TileDownloadPool::Quiet() const {
    return std::none_of(workers_.begin(), workers_.end(),
                        [](const auto& worker) { return worker->Busy(); });
}

bool TileDownloadPool::WaitUntilFinished(std::chrono::milliseconds timeout) const {
    if (!task_) {
        return true;
    }
    // The wait is measured against the current worker count.
    return task_->WaitForFinishedWorkers(static_cast<int>(workers_.size()), timeout);
}

// The pointer is tied to the current task. Callers should not keep it across StartTask or
// Terminate, which drop the pool's reference.
const TileCursor* TileDownloadPool::Cursor() const {
    return task_ ? &task_->Cursor() : nullptr;
}

}  // namespace engine
