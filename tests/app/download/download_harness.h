/*
 * Wires a download controller to a loopback tile server, a temporary folder, faked services, a
 * recording taskbar, a fake task store and a fake stitch hand-over, so tests can drive whole
 * download runs. Harness builds the controller and feeds it its area and levels. Each change to
 * them recounts through CalculateStart. WaitUntil and Spin pump the Qt event loop while worker
 * threads run. After a run, TilesOf lists the expected tile addresses to check on disk.
 */
#pragma once
// A download controller over the real worker pool against the loopback tile server, with real
// tiles written into a temporary folder, the services faked, the taskbar recorded, and the
// task save and the stitch hand-over standing in for their owners.
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/download/download_controller.h"
#include "app/download/download_task_store.h"
#include "app/stitch/stitch_hand_over.h"
#include "app/support/fake_services.h"
#include "app/taskbar/taskbar_progress.h"
#include "engine/core/tile_math.h"
#include "engine/download/worker_reaper.h"
#include "engine/log/logger.h"
#include "engine/settings/settings.h"
#include "support/settings_paths_in.h"
#include "support/temp_dir.h"
#include "support/tile_server.h"

namespace downloadui {

using engine::TDownloadStatus;
using engine::TMapType;

// The task actions' side: every save succeeds under the current name unless told to refuse.
class FakeTaskStore final : public app::IDownloadTaskStore {
  public:
    std::filesystem::path folder;
    QString name = QStringLiteral("北京 test");
    bool refuse = false;
    // Counts every SaveTask call, refused ones included, because the count goes up before refuse
    // is checked.
    int saves = 0;
    std::vector<engine::TTileBounds> savedBounds;

    std::optional<app::TaskSaved> SaveTask() override {
        ++saves;
        if (refuse)
            return std::nullopt;
        return app::TaskSaved{FileOf(name), name};
    }
    void SaveTileBounds(const engine::TTileBounds& bounds) override {
        savedBounds.push_back(bounds);
    }
    // Builds folder/<name>.zeb, so a task named "a" maps to folder/a.zeb.
    QString FileOf(const QString& taskName) const {
        return QString::fromStdString((folder / (taskName.toStdString() + ".zeb")).string());
    }
};

// Keeps each image-combiner hand-over and its autoStart flag, in call order.
class FakeStitch final : public app::IStitchHandOver {
  public:
    struct Call {
        QString taskFile;
        bool autoStart = false;
    };
    std::vector<Call> calls;
    void ShowImageCombiner(const QString& taskFile, bool autoStart) override {
        calls.push_back({taskFile, autoStart});
    }
};

// Appends each progress state flag to a caller-owned vector and drops progress values. The vector
// must outlive this object.
class RecordingTaskbar final : public app::ITaskbarBackend {
  public:
    explicit RecordingTaskbar(std::vector<int>& states) : states_(states) {}
    void SetProgressState(int flag) override { states_.push_back(flag); }
    void SetProgressValue(std::int64_t, std::int64_t) override {}

  private:
    std::vector<int>& states_;
};

// Tile address from a routed OSM target "/z/x/y.png"; nothing for anything else.
inline std::optional<engine::TTile> TileOf(const std::string& target) {
    int z = 0, x = 0, y = 0;
    // Needs all three numbers to convert. "/10/5/3.png" gives x 5, y 3, z 10, because the path
    // puts the zoom first.
    if (std::sscanf(target.c_str(), "/%d/%d/%d.png", &z, &x, &y) != 3)
        return std::nullopt;
    return engine::TTile{x, y, static_cast<std::int8_t>(z)};
}

inline std::size_t CountFiles(const std::filesystem::path& folder) {
    std::size_t count = 0;
    // A missing folder counts as zero instead of reaching recursive_directory_iterator, which
    // throws on a missing path.
    if (!std::filesystem::exists(folder))
        return 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

// Runs the event loop until `done` or the time-out; returns `done()`.
template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The predicate is checked before the clock, so a condition that is already true succeeds even
    // with a zero time-out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep between event passes gives worker threads time to report.
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for `duration`.
inline void Spin(std::chrono::milliseconds duration) {
    // The predicate never holds, so this always runs the full duration and its false result is
    // ignored.
    WaitUntil([] { return false; }, duration);
}

inline engine::SettingsPaths PathsIn(const testsupport::TempDir& dir) {
    return testsupport::SettingsPathsIn(dir);
}

class Harness {
  public:
    explicit Harness(testsupport::TileServer::Rule rule = {})
        : server(std::move(rule)), route(server), settings(PathsIn(dir)) {
        engine::SetLogFolder(dir / "log");
        store.folder = dir / "tasks";
        settings.SetStrSetting(engine::StrSetting::OutPutDirectory, tiles().string());
        settings.SetIntSetting(engine::IntSetting::MaxThread, 4);
        settings.SetIntSetting(engine::IntSetting::FailedTryTimes, 2);
        settings.SetIntSetting(engine::IntSetting::DownloadDelay, 0);
        fakes.page.mapType = TMapType::mtOsmRoadMap;
        taskbar.SetActive(true);
        controller = std::make_unique<app::DownloadController>(settings, fakes.services, taskbar,
                                                               store, stitch);
        // Reads checks at call time, so a later SetLevels is seen without rewiring the controller.
        controller->SetZoomLevelSource([this] { return checks; });
    }
    ~Harness() {
        // Stops the server only after the controller is gone, then waits up to 30 s for released
        // workers. Members then go in reverse order, so the temporary folder is removed last.
        controller.reset();
        // The workers let go of have ended before the server and the folders go.
        server.Server().Stop();
        EXPECT_TRUE(engine::WaitForReapedWorkers(std::chrono::seconds(30)));
        engine::SetLogFolder({});
    }

    std::filesystem::path tiles() const { return dir / "tiles"; }

    // A rectangle by two corners, as the page hands an area over; recounts.
    void SetBox(double lat1, double lng1, double lat2, double lng2) {
        // The corners go around the rectangle in order, closing the ring.
        std::vector<engine::TGLatLng> points{
            {lat1, lng1}, {lat1, lng2}, {lat2, lng2}, {lat2, lng1}};
        SetArea(points);
    }
    void SetArea(const std::vector<engine::TGLatLng>& points) {
        // Writes "lng,lat" pairs with six decimals; (39.9, 116.3) becomes "116.300000,39.900000".
        QString text;
        for (const auto& p : points)
            text += (text.isEmpty() ? QString() : QStringLiteral(",")) +
                    QString::number(p.lng, 'f', 6) + QStringLiteral(",") +
                    QString::number(p.lat, 'f', 6);
        controller->SetArea(points, text, static_cast<int>(points.size()));
        controller->CalculateStart();
    }
    void SetLevels(std::initializer_list<int> levels) {
        // Clears every level first, so only the listed levels stay checked. Each level is used
        // directly as an index into checks.
        checks.fill(false);
        for (int level : levels)
            checks[level] = true;
        controller->CalculateStart();
    }
    bool RunToEnd(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        // The task counts as ended only once the status reaches dsStopped; a pause does not count.
        return WaitUntil([this] { return controller->Status() == TDownloadStatus::dsStopped; },
                         timeout);
    }
    // Questions asked so far, in order.
    QStringList Questions() const {
        QStringList asked;
        for (const auto& m : fakes.messages.shown)
            if (m.kind == QLatin1String("ask"))
                asked << m.text;
        return asked;
    }

    testsupport::TempDir dir;
    testsupport::TileServer server;
    testsupport::ScopedRoute route;
    engine::TSettings settings;
    testmainwindow::FakeServices fakes;
    std::vector<int> taskbarStates;
    // Declared after taskbarStates, so the recorded vector exists before the backend holds a
    // reference to it and outlives it.
    app::TfspTaskbarMgr taskbar{std::make_unique<RecordingTaskbar>(taskbarStates)};
    FakeTaskStore store;
    FakeStitch stitch;
    app::ZoomChecks checks{};
    std::unique_ptr<app::DownloadController> controller;
};

// Every address of the checked levels of `bounds`.
inline std::vector<engine::TTile> TilesOf(const engine::TTileBounds& bounds) {
    std::vector<engine::TTile> tiles;
    for (const auto& b : bounds) {
        // Skips unchecked levels, so their bounds add no tiles.
        if (!b.Checked)
            continue;
        // Both ends are inclusive. Columns 2..3 on row 5 give (2,5) and (3,5).
        for (int x = b.MinCol; x <= b.MaxCol; ++x)
            for (int y = b.MinRow; y <= b.MaxRow; ++y)
                tiles.push_back({x, y, static_cast<std::int8_t>(b.zoom)});
    }
    return tiles;
}

}  // namespace downloadui
