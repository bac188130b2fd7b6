#pragma once
// Holds a server's answer back until the test lets it go. Waiting ends after 30 s at most, so
// that a test that fails before it opens the gate still lets the server stop.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

class Gate {
  public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

}  // namespace testsupport
