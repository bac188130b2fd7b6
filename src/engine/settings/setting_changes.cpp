/*
 * Keeps subscriptions as weak references to entries owned by their Subscription objects, so either
 * side may end first. Announce copies the live entries under the store's lock, then calls each
 * listener under its entry's own lock, which Reset also takes.
 */
#include "engine/settings/setting_changes.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/logger.h"

namespace engine {

struct SettingChanges::Subscription::Entry {
    // Recursive: a listener that writes a setting hears its own write instead of hanging.
    std::recursive_mutex mutex;
    Listener listener;  // empty once the subscription ended
};

SettingChanges::Subscription& SettingChanges::Subscription::operator=(
    Subscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far stops before the other's is taken over.
        Reset();
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void SettingChanges::Subscription::Reset() {
    if (!entry_) {
        return;
    }
    {
        // Waits here for a call running on another thread; afterwards Announce finds the listener
        // empty and skips it.
        std::lock_guard lock(entry_->mutex);
        entry_->listener = nullptr;
    }
    entry_.reset();
}

SettingChanges::Subscription SettingChanges::Subscribe(Listener listener) {
    Subscription subscription;
    subscription.entry_ = std::make_shared<Subscription::Entry>();
    subscription.entry_->listener = std::move(listener);
    std::lock_guard lock(mutex_);
    // Expired entries are pruned only here, so abandoned subscriptions stay in the list until the
    // next Subscribe.
    std::erase_if(entries_, [](const auto& entry) { return entry.expired(); });
    entries_.push_back(subscription.entry_);
    return subscription;
}

void SettingChanges::Announce(SettingKind kind, int index) const {
    std::vector<std::shared_ptr<Subscription::Entry>> live;
    {
        // The store lock is dropped before any listener runs, so a listener may subscribe or write
        // settings without deadlocking.
        std::lock_guard lock(mutex_);
        for (const auto& weak : entries_) {
            if (auto entry = weak.lock()) {
                live.push_back(std::move(entry));
            }
        }
    }
    for (const auto& entry : live) {
        std::lock_guard lock(entry->mutex);
        if (!entry->listener) {
            continue;
        }
        try {
            entry->listener(kind, index);
        } catch (const std::exception& error) {
            // The write itself succeeded; a listener's failure is not the writer's.
            AppendLog(std::string("setting change: ") + error.what());
        } catch (...) {
            AppendLog("setting change: unknown error");
        }
    }
}

}  // namespace engine
