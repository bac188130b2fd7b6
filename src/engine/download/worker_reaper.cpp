/*
 * Joins retired download workers on one background thread so that the caller does not wait for
 * their threads. ReapWorkers queues a batch, and the first batch starts the thread, which destroys
 * batches in order with the lock released. WaitForReapedWorkers blocks until the queue is empty
 * and no batch is being joined. At program exit the static reaper's destructor lets the thread
 * finish the batches still queued and then joins it.
 */
#include "engine/download/worker_reaper.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/download/tile_downloader.h"

namespace engine {
namespace {

class Reaper {
  public:
    ~Reaper() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        queued_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void Take(std::vector<std::unique_ptr<TTileDownloader>> workers) {
        // An empty batch neither queues anything nor starts the thread.
        if (workers.empty()) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            batches_.push_back(std::move(workers));
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { Run(); });
            }
        }
        queued_.notify_all();
    }

    bool WaitUntilEmpty(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        // joining_ covers a batch that is off the queue but still being destroyed, so an empty
        // queue alone does not count as done.
        return emptied_.wait_for(lock, timeout, [this] { return batches_.empty() && !joining_; });
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [this] { return ending_ || !batches_.empty(); });
            if (batches_.empty()) {
                return;  // ending, and nothing left to join
            }
            std::vector<std::unique_ptr<TTileDownloader>> batch = std::move(batches_.front());
            batches_.pop_front();
            joining_ = true;
            // The lock is released during the joins so that Take can queue new batches meanwhile.
            lock.unlock();
            batch.clear();  // each worker's destructor joins its thread
            lock.lock();
            joining_ = false;
            emptied_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable emptied_;
    std::deque<std::vector<std::unique_ptr<TTileDownloader>>> batches_;
    bool joining_ = false;
    bool ending_ = false;
    std::thread thread_;
};

Reaper& TheReaper() {
    static Reaper reaper;
    return reaper;
}

}  // namespace

void ReapWorkers(std::vector<std::unique_ptr<TTileDownloader>> workers) {
    TheReaper().Take(std::move(workers));
}

bool WaitForReapedWorkers(std::chrono::milliseconds timeout) {
    return TheReaper().WaitUntilEmpty(timeout);
}

}  // namespace engine
