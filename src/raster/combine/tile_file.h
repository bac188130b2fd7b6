#pragma once
// Reading whole tile files with few system calls (open, a read of the whole tile, the empty
// read that tells its end, close), into a buffer the caller reuses, for the stitch and the
// exports.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace raster {

// The file's bytes, held in `buffer` (which keeps its size between calls, so it is filled
// without clearing); nothing when the file is missing, a read fails or the file is larger than
// any tile (engine/core/body_limits.h). `missing` (when given) tells a file that is not there
// from one that cannot be read.
std::optional<std::string_view> ReadTileFile(const std::filesystem::path& file, std::string& buffer,
                                             bool* missing = nullptr);

// A stored tile, base or label, as the stitch and every export look for it: under the name
// asked for (the layer's default extension) and, when no file has that name, under the other
// image extension (".png" for ".jpg" and the other way round), since the downloader names a
// tile after the type the server sent. On return `file` names the file read; it is unchanged
// when neither is there.
std::optional<std::string_view> ReadStoredTile(std::filesystem::path& file, std::string& buffer);

}  // namespace raster
