#pragma once
// Tells whoever listens that a setting was written, whoever wrote it: a listener subscribes
// once and hears of every later write of the store, on the writer's thread, after the file
// holds the new value.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

enum class SettingKind : std::uint8_t;

class SettingChanges {
  public:
    // The kind and index of the setting written. It may read settings; it must not throw.
    using Listener = std::function<void(SettingKind kind, int index)>;

    // Hears the writes until it is reset or destroyed; ending it waits for a call that runs on
    // another thread, so that afterwards the listener is never called. It may outlive the store.
    class Subscription {
      public:
        Subscription() = default;
        ~Subscription() { Reset(); }
        Subscription(Subscription&& other) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void Reset();

      private:
        friend class SettingChanges;
        struct Entry;
        std::shared_ptr<Entry> entry_;
    };

    [[nodiscard]] Subscription Subscribe(Listener listener);
    void Announce(SettingKind kind, int index) const;

  private:
    mutable std::mutex mutex_;
    mutable std::vector<std::weak_ptr<Subscription::Entry>> entries_;
};

}  // namespace engine
