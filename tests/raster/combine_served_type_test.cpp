// A server may answer in the other image type than the layer's own; the downloader names each
// tile after the type it got. Such a task, downloaded through the worker pool from the
// loopback server, is stitched with every tile and label in its place and exported with every
// tile, as one whose server answers in the layer's type.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "combine_test_support.h"
#include "engine/download_fixture.h"

namespace raster {
namespace {

using engine::ImageFormat;
using engine::TImgType;
using engine::TMapType;
using test::ColourOf;
using test::Rgb;
using test::TileRows;

constexpr int kZ = 3;
constexpr int kMinCol = 2, kMaxCol = 3, kMinRow = 1, kMaxRow = 2;
const Rgb kLabel = {250, 250, 250};

std::string Encoded(const engine::RgbaImage& image, ImageFormat format) {
    const auto bytes =
        format == ImageFormat::Png ? engine::EncodePng(image) : engine::EncodeJpeg(image, 95);
    return bytes ? *bytes : std::string();
}

// A base tile in the colour of its address, or a label tile: the label's square in the top
// left quarter, the rest clear (a JPEG label has no clear part: it is the label's colour).
testsupport::CannedAnswer Tile(const testsupport::TileRequest& request, ImageFormat base,
                               ImageFormat labels) {
    int x = 0, y = 0, z = 0;
    const auto at = request.target.find("&x=");
    if (at == std::string::npos ||
        std::sscanf(request.target.c_str() + at, "&x=%d&y=%d&z=%d", &x, &y, &z) != 3) {
        return testsupport::tileanswers::Html(404);
    }
    const bool label = request.target.find("lyrs=h@") != std::string::npos;
    engine::RgbaImage image(256, 256);
    for (int py = 0; py < 256; ++py) {
        for (int px = 0; px < 256; ++px) {
            const bool mark = px < 64 && py < 64;
            const Rgb colour = label ? kLabel : ColourOf(x, y);
            std::uint8_t* p = image.At(px, py);
            p[0] = static_cast<std::uint8_t>(colour[0]);
            p[1] = static_cast<std::uint8_t>(colour[1]);
            p[2] = static_cast<std::uint8_t>(colour[2]);
            p[3] = !label || mark ? 255 : 0;
        }
    }
    const ImageFormat format = label ? labels : base;
    testsupport::CannedAnswer answer = format == ImageFormat::Png
                                           ? testsupport::tileanswers::Png()
                                           : testsupport::tileanswers::Jpeg();
    answer.body = Encoded(image, format);
    return answer;
}

TImgType TypeOf(ImageFormat format) {
    return format == ImageFormat::Png ? TImgType::itPNG : TImgType::itJPG;
}

bool Near(const Rgb& seen, const Rgb& expected) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > 4) {
            return false;
        }
    }
    return true;
}

std::string Text(const Rgb& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ServedImageType, TilesOfEitherTypeAreStitchedAndExported) {
    struct Case {
        const char* name;
        TMapType layer;
        ImageFormat base;    // what the server sends for base tiles
        ImageFormat labels;  // and for label tiles, where the layer has them
    };
    const Case cases[] = {
        {"a JPG layer served PNG", TMapType::mtGoogleSatellite, ImageFormat::Png, ImageFormat::Png},
        {"a PNG layer served JPEG", TMapType::mtGoogleRoadMap, ImageFormat::Jpeg, ImageFormat::Png},
        {"labels served JPEG over a JPG layer served PNG", TMapType::mtGoogleHybrid,
         ImageFormat::Png, ImageFormat::Jpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool labels = engine::HasOverlay(c.layer);
        downloadtest::DownloadFixture download([&c](const testsupport::TileRequest& request) {
            return Tile(request, c.base, c.labels);
        });
        const std::filesystem::path tiles = download.out.path();
        ASSERT_TRUE(download.Run(
            download.Plan(c.layer, downloadtest::OneLevel(kZ, kMinCol, kMaxCol, kMinRow, kMaxRow)),
            2));
        const engine::TTile first{kMinCol, kMinRow, kZ};
        ASSERT_NE(TypeOf(c.base), engine::DefaultImgType(c.layer));
        ASSERT_TRUE(
            std::filesystem::exists(engine::BaseTilePath(tiles, c.layer, first, TypeOf(c.base))))
            << "the tile is named after the type the server sent";
        if (labels) {
            ASSERT_TRUE(std::filesystem::exists(
                engine::OverlayTilePath(tiles, c.layer, first, TypeOf(c.labels))));
        }

        testsupport::TempDir work;
        const auto task = test::MakeTask(
            work.path(), tiles, c.layer,
            test::AreaText({{kMinCol + 0.2, kMinRow + 0.3}, {kMaxCol + 0.8, kMaxRow + 0.7}}, kZ));
        const auto out = work / "out";
        test::RecordingEvents stitch;
        test::RunWorker(task, out, TImageCombineType::icGeoTIF, test::Levels({kZ}), stitch);
        ASSERT_EQ(stitch.endResult, CombineResult::Completed) << stitch.Lines().back();
        const auto image = out / "Task_L3" / "Task.tif";
        const auto info = test::GdalInfo(image);
        EXPECT_EQ(info["driverShortName"], "GTiff");
        EXPECT_EQ(info["size"], nlohmann::json::array({2 * 256, 2 * 256}));
        for (int y = kMinRow; y <= kMaxRow; ++y) {
            for (int x = kMinCol; x <= kMaxCol; ++x) {
                const int left = (x - kMinCol) * 256;
                const int top = (y - kMinRow) * 256;
                // Outside the label's square the base shows, unless an opaque label covers it.
                const bool covered = labels && c.labels == ImageFormat::Jpeg;
                const Rgb base = test::ReadPixel(image, left + 192, top + 192);
                EXPECT_TRUE(Near(base, covered ? kLabel : ColourOf(x, y)))
                    << "tile " << x << "," << y << " shows " << Text(base);
                if (labels) {
                    const Rgb label = test::ReadPixel(image, left + 32, top + 32);
                    EXPECT_TRUE(Near(label, kLabel))
                        << "label " << x << "," << y << " shows " << Text(label);
                }
            }
        }

        // Every export finds the four tiles: the database holds them in their real type, the
        // ground overlays link copies that keep their type, the tile cache holds them all.
        test::RecordingEvents mbtiles;
        test::RunWorker(task, out, TImageCombineType::icMBTiles, test::Levels({kZ}), mbtiles);
        ASSERT_EQ(mbtiles.endResult, CombineResult::Completed) << mbtiles.Lines().back();
        const auto db = out / "Task_MBTiles" / "Task.mbtiles";
        EXPECT_EQ(TileRows(db), 4);
        const auto dbInfo = test::GdalInfo(db);
        EXPECT_EQ(dbInfo["driverShortName"], "MBTiles");
        EXPECT_EQ(dbInfo["metadata"][""]["format"], c.base == ImageFormat::Png ? "png" : "jpg");

        test::RecordingEvents kml;
        test::RunWorker(task, out, TImageCombineType::icGoogleEarth, test::Levels({kZ}), kml);
        ASSERT_EQ(kml.endResult, CombineResult::Completed) << kml.Lines().back();
        const std::string overlays = ReadText(out / "Task_L3" / "Task3.kml");
        const std::string served(engine::ImgFileExt(TypeOf(c.base)));
        for (int y = kMinRow; y <= kMaxRow; ++y) {
            for (int x = kMinCol; x <= kMaxCol; ++x) {
                const std::string name =
                    "3/" + std::to_string(x) + "/" + std::to_string(y) + served;
                EXPECT_NE(overlays.find("<href>" + name + "</href>"), std::string::npos) << name;
                EXPECT_TRUE(std::filesystem::exists(out / "Task_L3" / name)) << name;
            }
        }

        test::RecordingEvents cache;
        test::RunWorker(task, out, TImageCombineType::icArcGIS, test::Levels({kZ}), cache);
        ASSERT_EQ(cache.endResult, CombineResult::Completed) << cache.Lines().back();
        int cached = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 out / "Task_ArcGIS瓦片" / "_alllayers" / "L03")) {
            cached += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_EQ(cached, 4);
    }
}

}  // namespace
}  // namespace raster
