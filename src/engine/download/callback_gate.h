#pragma once
// Calls from the download workers into their owner (progress, log lines, the end of the task)
// pass this gate. Once the owner has closed it no call runs; closing waits for the calls that
// are running, so that afterwards nothing the owner handed in is touched. The workers of a task
// the owner has let go of may still be finishing their tiles then.
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace engine {

class CallbackGate {
  public:
    // Runs `call` unless the gate is closed; true when it ran. Calls run side by side.
    template <typename Call>
    bool Run(Call&& call) {
        std::shared_lock lock(mutex_);
        if (!open_) {
            return false;
        }
        std::forward<Call>(call)();
        return true;
    }

    // No call runs after this returns.
    void Close() {
        std::unique_lock lock(mutex_);
        open_ = false;
    }

  private:
    std::shared_mutex mutex_;
    bool open_ = true;
};

}  // namespace engine
