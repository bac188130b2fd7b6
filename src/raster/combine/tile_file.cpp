#include "raster/combine/tile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/body_limits.h"
#include "engine/core/catalogue.h"

namespace raster {

std::optional<std::string_view> ReadTileFile(const std::filesystem::path& file, std::string& bytes,
                                             bool* missing) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (missing != nullptr) {
        *missing = fd < 0 && (errno == ENOENT || errno == ENOTDIR);
    }
    if (fd < 0) {
        return std::nullopt;
    }
    // Most tiles are well below this; a bigger one takes further reads into a grown buffer.
    constexpr std::size_t kInitial = 256 * 1024;
    if (bytes.size() < kInitial) {
        bytes.resize(kInitial);
    }
    std::size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == bytes.size()) {
            // No tile is this large (a download refuses it): not a tile, and maybe endless.
            if (used > engine::kMaxTileBodyBytes) {
                ok = false;
                break;
            }
            bytes.resize(std::min(bytes.size() * 2, engine::kMaxTileBodyBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        // Only an empty read is the end: a short one (a network file system, a pipe) may have
        // more to come.
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    return std::string_view(bytes.data(), used);
}

std::optional<std::string_view> ReadStoredTile(std::filesystem::path& file, std::string& buffer) {
    bool missing = false;
    if (auto bytes = ReadTileFile(file, buffer, &missing); bytes || !missing) {
        return bytes;
    }
    static const std::filesystem::path png(engine::ImgFileExt(engine::TImgType::itPNG));
    static const std::filesystem::path jpg(engine::ImgFileExt(engine::TImgType::itJPG));
    const std::filesystem::path asked = file.extension();
    if (asked != png && asked != jpg) {
        return std::nullopt;
    }
    file.replace_extension(asked == png ? jpg : png);
    auto bytes = ReadTileFile(file, buffer);
    if (!bytes) {
        file.replace_extension(asked);
    }
    return bytes;
}

}  // namespace raster
