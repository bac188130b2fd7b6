// The tile exports: tiles copied or stored as they are (decoded only where labels are drawn
// over them) into an ArcGIS exploded cache, KML ground overlays or a tile database.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "engine/core/atomic_file.h"
#include "engine/core/catalogue.h"
#include "engine/core/number_format.h"
#include "engine/core/text_helpers.h"
#include "engine/core/tile_math.h"
#include "engine/core/xml_escape.h"
#include "engine/download/tile_path.h"
#include "engine/image/merge_tile_images.h"
#include "engine/log/logger.h"
#include "engine/tiledb/mbtiles.h"
#include "engine/tiledb/oruxmaps_sqlite.h"
#include "engine/tiledb/rmaps_sqlite.h"
#include "raster/combine/combine_internal.h"
#include "raster/combine/ordered_work.h"
#include "raster/combine/tile_file.h"

namespace raster {
namespace {

// The tile's bytes with the label tile drawn over it when there is one; nothing when the tile
// does not exist. Both are looked for under either image extension; on return the paths name
// the files read, and the merged tile keeps the base tile's type. A base or label tile that is
// damaged, too large or of another size is named in `note` for the log: the base tile then goes out
// as it is stored (or scaled, when only its size differs).
std::optional<std::string> TileBytes(std::filesystem::path& tile, std::filesystem::path& overlay,
                                     int tileSize, std::string& note) {
    // One pair of buffers per thread, so the readers in ExportTileDatabase never share one. The
    // base bytes are copied out at the end before the next call reuses the buffer.
    thread_local std::string buffer;
    thread_local std::string topBuffer;
    // Cleared first, so a note left from an earlier tile is never logged again.
    note.clear();
    const auto bytes = ReadStoredTile(tile, buffer);
    if (!bytes) {
        return std::nullopt;
    }
    // An empty overlay path means there is no label layer to draw.
    if (!overlay.empty()) {
        if (const auto top = ReadStoredTile(overlay, topBuffer)) {
            std::string problem;
            auto merged = engine::MergeTileImageBytes(*top, *bytes, engine::MergeOutputFormat(tile),
                                                      tileSize, &problem);
            // The problem is reported even when the merge still produced a tile, for example one
            // scaled from another size.
            if (!problem.empty()) {
                note = "图片 " + tile.string() + "：" + problem;
            }
            // If there is no merged result, the base tile goes out as it is stored.
            if (merged) {
                return merged;
            }
        }
    }
    return std::string(*bytes);
}

// Zero-padded uppercase hex with at least eight digits: 26 gives "0000001A".
std::string Hex8(std::int64_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
    return text;
}

// Pads to two digits, so 5 gives "05" and 12 stays "12".
std::string Pad2(int value) {
    return (value < 10 ? "0" : "") + engine::FormatInt(value);
}

}  // namespace

// Writes the exploded layout cacheDir/_alllayers/Lzz/Rhex/Chex plus the tile extension; z=3, y=5,
// x=26 gives L03/R00000005/C0000001A.
void TCombineTile::ExportArcGISCache() {
    const Task task = LoadTask(false);
    const std::filesystem::path cacheDir = FOutPutDir / (FOutPrefix + "_ArcGIS瓦片");
    end_.output = cacheDir / "conf.xml";
    if (RefuseGrid(task)) {
        return;
    }
    std::filesystem::create_directories(cacheDir);
    for (int z = 0; z < engine::kZoomLevelCount && !FCanceled; ++z) {
        if (!FZoomLevels[z].Checked) {
            continue;
        }
        const Level level = LevelOf(task, z, false);
        std::int64_t counter = 1;
        events_.Begin(level.count, {});
        std::string error;
        // Written at each checked level with the same arguments, so conf.xml is on disk before any
        // tile of the first level. A failure throws.
        if (!WriteArcGISCacheConfig(cacheDir, task.box, FZoomLevels, task.tileType, task.tileSize,
                                    &error)) {
            throw std::runtime_error(error);
        }
        const auto& r = level.range;
        const std::filesystem::path levelDir = cacheDir / "_alllayers" / ("L" + Pad2(z));
        // A level with no tiles skips the loops entirely.
        for (std::int64_t y = r.MinRow; y <= r.MaxRow && level.count > 0; ++y) {
            for (std::int64_t x = r.MinCol; x <= r.MaxCol; ++x) {
                // A cancellation ends the whole export, not just this level.
                if (CancelRequested(counter)) {
                    return;
                }
                StepProgress(counter, level.count);
                const auto xi = static_cast<std::int32_t>(x);
                const auto yi = static_cast<std::int32_t>(y);
                std::string note;
                std::filesystem::path tile = task.TileFile(z, xi, yi);
                std::filesystem::path overlay = task.OverlayFile(z, xi, yi);
                const auto bytes = TileBytes(tile, overlay, task.tileSize, note);
                if (!note.empty()) {
                    engine::AppendLog(note);
                }
                CountTile(bytes.has_value());
                if (!bytes) {
                    continue;
                }
                // Row folders are made only when a tile exists, so rows without tiles get no
                // folder.
                const std::filesystem::path rowDir = levelDir / ("R" + Hex8(y));
                std::filesystem::create_directories(rowDir);
                if (!engine::WriteFileAtomic(rowDir / ("C" + Hex8(x) + task.tileExt), *bytes,
                                             &error)) {
                    throw std::runtime_error(error);
                }
            }
        }
    }
}

// The north-west corner comes from (x, y) and the south-east from (x+1, y+1). The 64-bit addition
// cannot overflow at the largest x or y.
void TCombineTile::AddGroundOverlay(std::string& kml, const std::string& prefix,
                                    const std::string& ext, std::int32_t x, std::int32_t y,
                                    int z) const {
    double west = 0, north = 0, east = 0, south = 0;
    engine::TileXYToLatLng(x, y, z, west, north);
    engine::TileXYToLatLng(std::int64_t{x} + 1, std::int64_t{y} + 1, z, east, south);
    std::string link = prefix;
    // Backslashes become forward slashes so the href is a URL path; it is built from z/x/y plus
    // the extension.
    std::replace(link.begin(), link.end(), '\\', '/');
    const std::string Z = engine::FormatInt(z);
    const std::string X = engine::FormatInt(x);
    const std::string Y = engine::FormatInt(y);
    kml += "        <GroundOverlay>\r\n";
    kml += "            <name>Tile z=" + Z + " x=" + X + " y=" + Y + "</name>\r\n";
    kml += "            <Icon>\r\n";
    kml += "                <href>" + link + Z + "/" + X + "/" + Y + ext + "</href>\r\n";
    kml += "            </Icon>\r\n";
    kml += "            <LatLonBox>\r\n";
    kml += "                <north>" + engine::FormatFloat(north) + "</north>\r\n";
    kml += "                <south>" + engine::FormatFloat(south) + "</south>\r\n";
    kml += "                <east>" + engine::FormatFloat(east) + "</east>\r\n";
    kml += "                <west>" + engine::FormatFloat(west) + "</west>\r\n";
    kml += "                <rotation>0</rotation>\r\n";
    kml += "            </LatLonBox>\r\n";
    kml += "        </GroundOverlay>\r\n";
}

void TCombineTile::ExportKmlOverlay() {
    const Task task = LoadTask(false);
    const std::filesystem::path baseDir = FOutPutDir / FOutPrefix;
    const std::filesystem::path log = baseDir / ".log";
    end_.log = log;
    end_.output = baseDir;
    if (RefuseGrid(task)) {
        return;
    }
    std::filesystem::create_directories(baseDir);
    for (int z = 0; z < engine::kZoomLevelCount && !FCanceled; ++z) {
        if (!FZoomLevels[z].Checked) {
            continue;
        }
        const std::string levelName = FOutPrefix + "_L" + engine::FormatInt(z);
        const std::filesystem::path levelDir = FOutPutDir / levelName;
        const std::filesystem::path kmlFile =
            levelDir / (FOutPrefix + engine::FormatInt(z) + ".kml");
        const Level level = LevelOf(task, z, false);
        std::int64_t counter = 1;
        events_.Begin(level.count, log);
        std::string body;
        bool cancelled = false;
        const auto& r = level.range;
        // The cancelled flag exits both loops, and the level's KML is still written below.
        for (std::int64_t y = r.MinRow; y <= r.MaxRow && level.count > 0 && !cancelled; ++y) {
            for (std::int64_t x = r.MinCol; x <= r.MaxCol; ++x) {
                if (CancelRequested(counter)) {
                    cancelled = true;
                    break;
                }
                StepProgress(counter, level.count);
                const auto xi = static_cast<std::int32_t>(x);
                const auto yi = static_cast<std::int32_t>(y);
                // Reused for each tile on this thread; the KML export reads tiles on a single
                // thread.
                thread_local std::string buffer;
                std::filesystem::path tile = task.TileFile(z, xi, yi);
                const auto bytes = ReadStoredTile(tile, buffer);
                CountTile(bytes.has_value());
                if (!bytes) {
                    continue;
                }
                // The copy keeps the extension of the file found: each overlay names its own.
                const std::string ext = tile.extension().string();
                const std::filesystem::path dest = engine::TilePath(
                    levelDir, "", engine::TTile{xi, yi, static_cast<std::int8_t>(z)}, ext);
                std::filesystem::create_directories(dest.parent_path());
                std::string error;
                if (!engine::WriteFileAtomic(dest, *bytes, &error)) {
                    throw std::runtime_error(error);
                }
                // With an empty prefix the href is relative to the KML file, which is written into
                // levelDir.
                AddGroundOverlay(body, "", ext, xi, yi, z);
            }
        }
        // A cancelled level still gets the file with the overlays written so far.
        std::string text =
            std::string(engine::kUtf8Bom) + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
        text += "<kml xmlns=\"http://earth.google.com/kml/2.0\">\r\n";
        text += "    <Folder>\r\n";
        text += "        <name>" + engine::EscapeXmlText(levelName) + "</name>\r\n";
        text += body;
        text += "    </Folder>\r\n</kml>\r\n";
        std::filesystem::create_directories(levelDir);
        std::string error;
        if (!engine::WriteFileAtomic(kmlFile, text, &error)) {
            throw std::runtime_error(error);
        }
        // After a normal finish this names the KML of the last checked level.
        end_.output = kmlFile;
        if (cancelled) {
            return;
        }
    }
}

void TCombineTile::ExportTileDatabase() {
    const Task task = LoadTask(true);
    const auto kind = FImageCombineType;
    std::filesystem::path dbFile;
    // Any kind other than MBTiles or OruxMaps goes to an RMaps database.
    if (kind == TImageCombineType::icMBTiles) {
        dbFile = FOutPutDir / (FOutPrefix + "_MBTiles") / (FOutPrefix + ".mbtiles");
    } else if (kind == TImageCombineType::icOruxMaps) {
        dbFile = FOutPutDir / (FOutPrefix + "_OruxMaps") / "OruxMapsImages.db";
    } else {
        dbFile = FOutPutDir / (FOutPrefix + "_RMaps") / (FOutPrefix + ".sqlitedb");
    }
    end_.output = dbFile;
    if (RefuseGrid(task)) {
        return;
    }
    // The database is built under a temporary name beside its final one, flushed to the disk
    // and renamed into place when it is complete, so an earlier export stays whole until then
    // and neither a crash nor a power loss leaves a half-written database under the real name.
    // What an export killed before its rename left there goes first.
    std::filesystem::create_directories(dbFile.parent_path());
    // Files left behind by an export killed before its rename are removed first, then the
    // temporary file is opened under a new name.
    engine::RemoveLeftoverTemporaries(dbFile);
    engine::PendingFile temp(dbFile);
    if (temp.path().empty()) {
        throw std::runtime_error(temp.error());
    }
    std::unique_ptr<engine::TMBTiles> mbtiles;
    std::unique_ptr<engine::TOruxMapsSqlite> orux;
    std::unique_ptr<engine::TRMapsSQLite> rmaps;
    if (kind == TImageCombineType::icMBTiles) {
        mbtiles = std::make_unique<engine::TMBTiles>(temp.path());
    } else if (kind == TImageCombineType::icOruxMaps) {
        orux = std::make_unique<engine::TOruxMapsSqlite>(temp.path(), FOutPrefix);
    } else {
        rmaps = std::make_unique<engine::TRMapsSQLite>(temp.path());
    }

    struct Job {
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool finished = false;
        std::filesystem::path tile;
        std::filesystem::path overlay;
        std::optional<std::string> bytes;
        std::string note;  // a damaged or odd-sized tile, for the log
    };
    // Tiles go to the readers in chunks, so that handing them over costs little next to
    // reading them; two readers keep the database busy, drawing labels takes every processor.
    using Chunk = std::vector<Job>;
    constexpr std::size_t kChunk = 64;
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    // A positive threads setting wins. Without labels two readers are used; with labels every
    // processor is used, at least one.
    const int threads = settings_.threads > 0        ? settings_.threads
                        : task.overlayFolder.empty() ? 2
                                                     : static_cast<int>(cpus);
    const int tileSize = task.tileSize;

    engine::TGLatLngBounds bounds{};
    for (int z = 0; z < engine::kZoomLevelCount && !FCanceled; ++z) {
        if (!FZoomLevels[z].Checked) {
            continue;
        }
        const Level level = LevelOf(task, z, true);
        const auto& r = level.range;
        std::int64_t counter = 1;
        events_.Begin(level.count, {});
        // Bounds are overwritten for each checked level, so the metadata written at the end gets
        // the extent of the last level processed.
        const LevelExtent extent = LevelExtentOf(r, z, tileSize);
        bounds.NorthEast = {extent.north, extent.east};
        bounds.SouthWest = {extent.south, extent.west};
        // The OruxMaps configuration gets every checked level, even one with no tiles to write.
        if (orux) {
            orux->AddConfigLevel(r, z, tileSize);
        }
        if (task.points.empty() || level.count == 0) {
            continue;
        }
        // Runs only on this thread, so database writes happen one at a time. A failed write is
        // logged and the export goes on.
        auto store = [&](Job&& job) {
            if (!job.note.empty()) {
                engine::AppendLog(job.note);
            }
            CountTile(job.bytes.has_value());
            if (!job.bytes) {
                return;
            }
            try {
                if (mbtiles) {
                    mbtiles->SetFinished(job.finished);
                    mbtiles->Write(job.x, job.y, z, *job.bytes);
                } else if (orux) {
                    orux->SetFinished(job.finished);
                    // OruxMaps stores coordinates relative to the level's first column and row.
                    orux->Write(job.x - r.MinCol, job.y - r.MinRow, z, *job.bytes);
                } else {
                    rmaps->SetFinished(job.finished);
                    rmaps->Write(job.x, job.y, z, 0, *job.bytes);
                }
            } catch (const std::exception& e) {
                engine::AppendLog(std::string("loop col:") + e.what());
            }
        };
        const auto read = [tileSize](Job& job) {
            job.bytes = TileBytes(job.tile, job.overlay, tileSize, job.note);
        };
        // Allows at most 2*threads+2 chunks in flight, for example 10 with four threads, which
        // bounds how many read tiles wait in memory.
        OrderedWork<Chunk> pool(threads, 2 * static_cast<std::size_t>(threads) + 2,
                                [&read](Chunk& chunk) {
                                    for (Job& job : chunk) {
                                        read(job);
                                    }
                                });
        Chunk chunk;
        // When the pool is full, one finished chunk is stored before the next is submitted, so
        // reading never runs further ahead than the bound.
        const auto hand = [&] {
            if (pool.Full()) {
                for (Job& done : pool.Next()) {
                    store(std::move(done));
                }
            }
            pool.Submit(std::move(chunk));
            chunk = Chunk();
            chunk.reserve(kChunk);
        };
        WalkLevel(level, counter, [&](std::int64_t x, std::int64_t y, bool kept) {
            if (!kept) {
                return;
            }
            Job job;
            job.x = static_cast<std::int32_t>(x);
            job.y = static_cast<std::int32_t>(y);
            // The job is marked finished once counter has reached level.count, and store passes
            // that flag to the database.
            job.finished = counter >= level.count;
            job.tile = task.TileFile(z, job.x, job.y);
            job.overlay = task.OverlayFile(z, job.x, job.y);
            chunk.push_back(std::move(job));
            if (chunk.size() >= kChunk) {
                hand();
            }
        });
        // The last chunk, which is usually partial, is submitted here.
        if (!chunk.empty()) {
            hand();
        }
        // Every chunk still in the pool is stored before moving to the next level, which uses new
        // lambdas and a new pool.
        while (pool.Pending() > 0) {
            for (Job& done : pool.Next()) {
                store(std::move(done));
            }
        }
    }
    // Also after a cancellation: the database keeps what was written, with its metadata.
    if (mbtiles) {
        mbtiles->finishAtlasCreation(bounds);
    } else if (orux) {
        orux->finishAtlasCreation(bounds);
    } else {
        rmaps->UpdateTileMetaInfo();
    }
    // The databases are destroyed before Commit renames the temporary file into place.
    mbtiles.reset();
    orux.reset();
    rmaps.reset();
    std::string error;
    // If the rename fails, the error is thrown and the final name keeps whatever was there before.
    if (!temp.Commit(&error)) {
        throw std::runtime_error(error);
    }
}

}  // namespace raster
