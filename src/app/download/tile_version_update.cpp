/*
 * Fetches tile versions on a detached thread and stores them through the settings on the context
 * object's thread. The thread and this object share a Link through a shared_ptr. The destructor
 * nulls the Link's context pointer under its mutex, so a fetch that finishes late neither posts
 * nor stores. A fetch that throws a std::exception is logged and nothing is stored.
 */
#include "tile_version_update.h"

#include <QMetaObject>
#include <QString>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "app/services/exception_log.h"
#include "engine/download/download_settings.h"
#include "engine/settings/settings.h"

namespace app {

struct TileVersionUpdate::Link {
    std::mutex mutex;
    QObject* context = nullptr;  // null once the owner has gone
    engine::TSettings* settings = nullptr;

    // On the context's thread.
    void Store(const engine::TileVersions& versions) {
        std::lock_guard lock(mutex);
        // A store posted before the destructor ran can still arrive after it while the context
        // object lives on; this check drops it.
        if (context == nullptr)
            return;
        engine::SettingsTileVersionStore store(*settings);
        engine::StoreTileVersions(versions, store);
    }
};

TileVersionUpdate::TileVersionUpdate(QObject& context, engine::TSettings& settings, Fetch fetch)
    : link_(std::make_shared<Link>()), fetch_(std::move(fetch)) {
    link_->context = &context;
    link_->settings = &settings;
    if (!fetch_)
        fetch_ = [] { return engine::FetchTileVersions(); };
}

TileVersionUpdate::~TileVersionUpdate() {
    std::lock_guard lock(link_->mutex);
    link_->context = nullptr;
}

void TileVersionUpdate::Start() {
    // The thread copies link_ and fetch_, so it keeps the Link alive and never reads this object
    // after detach.
    std::thread([link = link_, fetch = fetch_] {
        engine::TileVersions versions;
        try {
            versions = fetch();
        } catch (const std::exception& error) {
            Log(QStringLiteral("tile versions: ") + QString::fromUtf8(error.what()));
            return;
        }
        std::lock_guard lock(link->mutex);
        // A context that goes before the call is delivered takes the call with it.
        if (link->context != nullptr) {
            QMetaObject::invokeMethod(
                link->context, [link, versions] { link->Store(versions); }, Qt::QueuedConnection);
        }
    }).detach();
}

}  // namespace app
