/*
 * Exercises the settings store TSettings against a temporary folder tree. Each test builds its
 * paths with PathsIn, creates one or more store objects on the same INI file, reads and writes
 * typed settings by index, and then checks the file bytes, the log file or the created folders
 * directly. The tests expect a second object, or a hand edit of the file, to be seen on the next
 * read. They also expect a write equal to a setting's default to delete the key rather than store
 * it. Later tests cover the table check in the base class TIniConfig, the process-wide instance,
 * and the XDG path and documents-folder lookups.
 */
#include "engine/settings/settings.h"

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/number_format.h"
#include "engine/log/logger.h"
#include "engine/settings/app_settings.h"
#include "support/scoped_log_folder.h"
#include "support/settings_paths_in.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// Roots every path the store uses inside this test's own temporary folder, so the expected
// locations below (config/..., cache/..., home/MapDownload) are relative to it.
SettingsPaths PathsIn(const testsupport::TempDir& dir) {
    return testsupport::SettingsPathsIn(dir);
}

// Counts matches that may overlap, because each search resumes one character after the last hit:
// "aa" in "aaa" matches at 0 and 1, giving 2. An empty part matches at every position, giving
// text.size()+1.
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Returns the settings file's raw bytes, so tests can compare the exact text, line ends included.
std::string Settings(const testsupport::TempDir& dir) {
    return testsupport::ReadFileBytes(dir / "config/Vantorel/settings.ini");
}

TEST(Settings, FreshUserReadsDefaultsWithoutAFileAndGetsTheDefaultFolders) {
    testsupport::TempDir dir;
    // No settings file exists yet, so every value below must come from the registered defaults.
    TSettings settings(PathsIn(dir));
    EXPECT_TRUE(settings.GetBoolSetting(BoolSetting::WriteLog));
    EXPECT_TRUE(settings.GetBoolSetting(BoolSetting::ChangeMapTypeAskNoMore));
    EXPECT_FALSE(settings.GetBoolSetting(BoolSetting::OfflineMode));
    EXPECT_EQ(settings.GetIntSetting(IntSetting::MaxThread), 20);
    EXPECT_EQ(settings.GetIntSetting(IntSetting::PrintDPI), 300);
    EXPECT_EQ(settings.GetIntSetting(IntSetting::PolygonFillOpacity), 15);
    EXPECT_DOUBLE_EQ(settings.GetFloatSetting(FloatSetting::Latitude), 32.694866);
    EXPECT_DOUBLE_EQ(settings.GetFloatSetting(FloatSetting::Longitude), 105.996094);
    EXPECT_DOUBLE_EQ(settings.GetFloatSetting(FloatSetting::LongitudeOffset), 1e-6);
    EXPECT_EQ(settings.GetFloatSetting(FloatSetting::QueryDistTime), 0.0);
    EXPECT_EQ(settings.GetStrSetting(StrSetting::MapLanguageCode), "zh-cn");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::POIKeyWord), "酒店");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::BSatelliteUDT), "20140117");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::ProxyHost), "");

    // The combine output folder is the default output folder plus /OutPut, while both cache paths
    // carry a trailing slash.
    const std::string out = (dir / "home/MapDownload").string();
    EXPECT_EQ(settings.GetStrSetting(StrSetting::OutPutDirectory), out);
    EXPECT_EQ(settings.GetStrSetting(StrSetting::CombineImageOutPutDir), out + "/OutPut");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::CachePath),
              (dir / "cache/Vantorel/Cache").string() + "/");
    EXPECT_EQ(settings.GetStrSetting(StrSetting::CefCachePath),
              (dir / "cache/Vantorel/CefCache").string() + "/");
    // Construction alone must create the output and cache folders, but not the config folder.
    for (const char* folder :
         {"home/MapDownload/OutPut", "cache/Vantorel/Cache", "cache/Vantorel/CefCache"}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir / folder)) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "config")) << "reading must not create the file";

    // Indices that name no setting of their type.
    EXPECT_FALSE(settings.GetBoolSetting(2));
    // An index unknown to its type reads as the type's zero value, and writing it stores nothing,
    // so the config folder still does not appear.
    EXPECT_EQ(settings.GetIntSetting(24), 0);
    EXPECT_EQ(settings.GetStrSetting(99), "");
    settings.SetIntSetting(24, 5);
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));
}

TEST(Settings, TheTableHoldsAllSettingsWithIndicesUniqueWithinTheirType) {
    testsupport::TempDir dir;
    TSettings settings(PathsIn(dir));
    std::map<SettingKind, int> counts;
    // Tallies the registered properties per kind; 31 + 24 + 5 + 36 gives the total of 96.
    for (const auto& prop : settings.PropList()) {
        ++counts[prop.kind];
    }
    EXPECT_EQ(settings.PropList().size(), 96u);
    EXPECT_EQ(counts[SettingKind::Boolean], 31);
    EXPECT_EQ(counts[SettingKind::Integer], 24);
    EXPECT_EQ(counts[SettingKind::Float], 5);
    EXPECT_EQ(counts[SettingKind::String], 36);
}

// Every setting, through its index, survives a non-default value in the file and reads back
// from a second object; setting the default again empties the file's sections.
TEST(Settings, EverySettingRoundTripsThroughTheFile) {
    testsupport::TempDir dir;
    // Writer and reader are separate objects, so each read below proves the value passed through
    // the file.
    TSettings writer(PathsIn(dir));
    TSettings reader(PathsIn(dir));
    for (const auto& prop : writer.PropList()) {
        SCOPED_TRACE(prop.name);
        switch (prop.kind) {
            case SettingKind::Boolean: {
                // Flipping the current value guarantees a non-default, so the key really gets
                // written.
                const bool flipped = !writer.GetBoolSetting(prop.index);
                writer.SetBoolSetting(prop.index, flipped);
                EXPECT_EQ(reader.GetBoolSetting(prop.index), flipped);
                break;
            }
            case SettingKind::Integer:
                // Adding the index gives each integer setting a value of its own.
                writer.SetIntSetting(prop.index, 1000 + prop.index);
                EXPECT_EQ(reader.GetIntSetting(prop.index), 1000 + prop.index);
                break;
            case SettingKind::Float:
                // -12.25 minus a whole number is exact in binary, so an exact comparison holds
                // after the text round trip.
                writer.SetFloatSetting(prop.index, -12.25 - prop.index);
                EXPECT_EQ(reader.GetFloatSetting(prop.index), -12.25 - prop.index);
                break;
            case SettingKind::String:
                // A non-ASCII prefix plus the setting's own name makes each string distinct and
                // checks that multibyte text survives the file.
                writer.SetStrSetting(prop.index, "值 " + prop.name);
                EXPECT_EQ(reader.GetStrSetting(prop.index), "值 " + prop.name);
                break;
        }
    }
    // Every setting now holds a non-default value, so all 96 keys must be present across the four
    // type sections.
    const auto doc = IniFile(writer.Paths().configFile).ReadDocument();
    EXPECT_EQ(doc.Keys("Boolean").size() + doc.Keys("Integer").size() + doc.Keys("Float").size() +
                  doc.Keys("String").size(),
              96u);
    for (const auto& prop : writer.PropList()) {
        switch (prop.kind) {
            case SettingKind::Boolean:
                // declaredDefault is an int for both booleans (nonzero means true) and integers.
                // Floats and strings take their default from its text form instead.
                writer.SetBoolSetting(prop.index, prop.declaredDefault != 0);
                break;
            case SettingKind::Integer:
                writer.SetIntSetting(prop.index, prop.declaredDefault);
                break;
            case SettingKind::Float:
                writer.SetFloatSetting(prop.index,
                                       ParseFloat(writer.GetDefaultValue(prop.name)).value_or(0));
                break;
            case SettingKind::String:
                writer.SetStrSetting(prop.index, writer.GetDefaultValue(prop.name));
                break;
        }
    }
    // Section headers may stay; only the keys must be gone.
    const auto emptied = IniFile(writer.Paths().configFile).ReadDocument();
    for (const char* section : {"Boolean", "Integer", "Float", "String"}) {
        EXPECT_TRUE(emptied.Keys(section).empty()) << section;
    }
}

TEST(Settings, SettingTheDefaultDeletesTheKey) {
    testsupport::TempDir dir;
    TSettings settings(PathsIn(dir));
    settings.SetIntSetting(IntSetting::MaxThread, 40);
    // A file created from scratch uses LF line ends.
    EXPECT_EQ(Settings(dir), "[Integer]\nMaxThread=40\n");
    settings.SetIntSetting(IntSetting::MaxThread, 20);
    // Deleting the last key of a section keeps its empty header.
    EXPECT_EQ(Settings(dir), "[Integer]\n");

    settings.SetBoolSetting(BoolSetting::WriteLog, false);
    // Booleans are stored as the digits 0 and 1.
    EXPECT_EQ(IniFile(settings.Paths().configFile).Read("Boolean", "WriteLog"), "0");
    settings.SetBoolSetting(BoolSetting::OfflineMode, true);
    EXPECT_EQ(IniFile(settings.Paths().configFile).Read("Boolean", "OfflineMode"), "1");
    settings.SetBoolSetting(BoolSetting::WriteLog, true);
    // Read yields a false-testing result when the key is absent.
    EXPECT_FALSE(IniFile(settings.Paths().configFile).Read("Boolean", "WriteLog"));

    // Strings compare exactly: the same code in capitals is a value of its own.
    settings.SetStrSetting(StrSetting::MapLanguageCode, "ZH-CN");
    EXPECT_EQ(IniFile(settings.Paths().configFile).Read("String", "MapLanguageCode"), "ZH-CN");
    settings.SetStrSetting(StrSetting::MapLanguageCode, "zh-cn");
    EXPECT_FALSE(IniFile(settings.Paths().configFile).Read("String", "MapLanguageCode"));

    // Floats compare with the registered default as it reads back.
    settings.SetFloatSetting(FloatSetting::Latitude, 39.9042);
    // 32.694866 equals the default as it reads back, so the next write counts as the default and
    // deletes the key.
    EXPECT_EQ(IniFile(settings.Paths().configFile).Read("Float", "Latitude"), "39.9042");
    settings.SetFloatSetting(FloatSetting::Latitude, 32.694866);
    EXPECT_FALSE(IniFile(settings.Paths().configFile).Read("Float", "Latitude"));
    settings.SetFloatSetting(FloatSetting::LatitudeOffset, 2.5e-7);
    // Small floats are written in E notation with a capital E and an unpadded exponent: 2.5e-7
    // becomes 2.5E-7.
    EXPECT_EQ(IniFile(settings.Paths().configFile).Read("Float", "LatitudeOffset"), "2.5E-7");
    // 0.000001 matches the registered default, so the key is deleted.
    settings.SetFloatSetting(FloatSetting::LatitudeOffset, 0.000001);
    EXPECT_FALSE(IniFile(settings.Paths().configFile).Read("Float", "LatitudeOffset"));
}

TEST(Settings, HandWrittenValuesParseAsProfileFilesDo) {
    struct Case {
        const char* line;  // in the section of the setting's type
        const char* section;
        std::function<std::string(const TSettings&)> read;
        std::string expected;
        bool fellBack = false;  // the text does not parse: one log line names key and text
    };
    // Each reader turns its setting into text, so one expected string column serves every type.
    auto maxThread = [](const TSettings& s) {
        return std::to_string(s.GetIntSetting(IntSetting::MaxThread));
    };
    auto writeLog = [](const TSettings& s) {
        return std::string(s.GetBoolSetting(BoolSetting::WriteLog) ? "true" : "false");
    };
    auto offline = [](const TSettings& s) {
        return std::string(s.GetBoolSetting(BoolSetting::OfflineMode) ? "true" : "false");
    };
    auto latitude = [](const TSettings& s) {
        // Formatting the float lets 1.5E-3 in the file compare as "0.0015".
        return FormatFloat(s.GetFloatSetting(FloatSetting::Latitude));
    };
    auto style = [](const TSettings& s) { return s.GetStrSetting(StrSetting::StyleName); };
    auto output = [](const TSettings& s) { return s.GetStrSetting(StrSetting::OutPutDirectory); };
    auto proxy = [](const TSettings& s) { return s.GetStrSetting(StrSetting::ProxyHost); };
    // Integers accept the 0x, 0X and $ hex prefixes (1E is 30), and section and key names match
    // without regard to case. A fraction or a value that does not fit 32 bits, such as 4294967296,
    // falls back to 20 and logs. A key in the wrong section is simply absent, so it falls back
    // without a log line. Booleans take any integer, nonzero meaning true, but not words.
    const std::vector<Case> cases = {
        {"MaxThread=0x1E", "Integer", maxThread, "30"},
        {"MaxThread=0X1e", "Integer", maxThread, "30"},
        {"MaxThread=$1E", "Integer", maxThread, "30"},
        {"maxthread = 7", "integer", maxThread, "7"},
        {"MaxThread=-3", "Integer", maxThread, "-3"},
        {"MaxThread=abc", "Integer", maxThread, "20", true},
        {"MaxThread=", "Integer", maxThread, "20", true},
        {"MaxThread=4294967296", "Integer", maxThread, "20", true},
        {"MaxThread=12.5", "Integer", maxThread, "20", true},
        {"MaxThread=40", "Float", maxThread, "20"},  // wrong section
        {"WriteLog=0", "Boolean", writeLog, "false"},
        {"WriteLog=yes", "Boolean", writeLog, "true", true},
        {"OfflineMode=2", "Boolean", offline, "true"},
        {"OfflineMode=0x0", "Boolean", offline, "false"},
        {"Latitude=39.5", "Float", latitude, "39.5"},
        {"Latitude=1.5E-3", "Float", latitude, "0.0015"},
        {"Latitude=39,5", "Float", latitude, "32.694866", true},
        {"Latitude=north", "Float", latitude, "32.694866", true},
        {"StyleName=Carbon", "String", style, "Carbon"},
        {"StyleName=", "String", style, ""},  // an empty value is a value
        // Blanks around a value go, and one pair of enclosing quotes.
        {"OutPutDirectory= /tmp/spaced ", "String", output, "/tmp/spaced"},
        {"StyleName=\tCarbon\t", "String", style, "Carbon"},
        {"ProxyHost=\"quoted\"", "String", proxy, "quoted"},
        {"ProxyHost= 'single' ", "String", proxy, "single"},
        {"ProxyHost=\" kept blanks \"", "String", proxy, " kept blanks "},
        {"ProxyHost=\"\"twice\"\"", "String", proxy, "\"twice\""},
        {"ProxyHost=\"\"", "String", proxy, ""},
        {"ProxyHost=\"", "String", proxy, "\""},
        {"ProxyHost=\"open", "String", proxy, "\"open"},
        {"ProxyHost=\"mixed'", "String", proxy, "\"mixed'"},
        {"ProxyHost=a \"b\"", "String", proxy, "a \"b\""},
        {"MaxThread= \"12\" ", "Integer", maxThread, "12"},
        {"Latitude=\t39.5 ", "Float", latitude, "39.5"},
        {"WriteLog= 0", "Boolean", writeLog, "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testsupport::TempDir dir;
        // Every case gets a fresh folder and a file with the same leading bytes and CRLF line
        // ends, so the parser must cope with both.
        testsupport::WriteFileBytes(
            dir / "config/Vantorel/settings.ini",
            std::string("\xEF\xBB\xBF[") + c.section + "]\r\n" + c.line + "\r\n");
        // Each case logs into its own folder, so the counts below see only this case's lines.
        const testsupport::ScopedLogFolder log(dir / "log");
        TSettings settings(PathsIn(dir));
        EXPECT_EQ(c.read(settings), c.expected);
        // The second read checks that a bad value is logged once, not on every read.
        EXPECT_EQ(c.read(settings), c.expected);
        const std::string logged = testsupport::ReadFileBytes(DefaultLogFileName());
        EXPECT_EQ(CountOf(logged, " cannot be read"), c.fellBack ? 1 : 0) << logged;
        // The log line quotes the key and the raw text exactly as written, for example
        // "MaxThread=abc cannot be read".
        EXPECT_EQ(CountOf(logged, std::string(c.line) + " cannot be read"), c.fellBack ? 1 : 0);
    }
}

TEST(Settings, DamagedValuesFallBackWithALogLineEachAndTheFileStaysTheUsers) {
    testsupport::TempDir dir;
    const testsupport::ScopedLogFolder log(dir / "log");
    // Mixes ";" and "#" comment lines, a section unknown to the store, and both good and damaged
    // values.
    const std::string file =
        "\xEF\xBB\xBF; written by hand\r\n"
        "[Integer]\r\nMaxThread=abc\r\nZoomLevel=9\r\n"
        "[Boolean]\r\n# keep me\r\nOverWriteDownload=yes\r\n"
        "[Float]\r\nLatitude=abc\r\n"
        "[Mine]\r\nnote=mine\r\n";
    testsupport::WriteFileBytes(dir / "config/Vantorel/settings.ini", file);
    TSettings settings(PathsIn(dir));
    // Every setting read, twice: as many readers do between two changes.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& prop : settings.PropList()) {
            switch (prop.kind) {
                case SettingKind::Boolean:
                    (void)settings.GetBoolSetting(prop.index);
                    break;
                case SettingKind::Integer:
                    (void)settings.GetIntSetting(prop.index);
                    break;
                case SettingKind::Float:
                    (void)settings.GetFloatSetting(prop.index);
                    break;
                case SettingKind::String:
                    (void)settings.GetStrSetting(prop.index);
                    break;
            }
        }
    }
    // Damaged values fall back to their defaults, while the good ZoomLevel=9 in the same section
    // still reads.
    EXPECT_EQ(settings.GetIntSetting(IntSetting::MaxThread), 20);
    EXPECT_FALSE(settings.GetBoolSetting(BoolSetting::OverWriteDownload));
    EXPECT_DOUBLE_EQ(settings.GetFloatSetting(FloatSetting::Latitude), 32.694866);
    EXPECT_EQ(settings.GetIntSetting(IntSetting::ZoomLevel), 9);
    EXPECT_EQ(Settings(dir), file) << "reading changes nothing in the file";

    const std::string logged = testsupport::ReadFileBytes(DefaultLogFileName());
    // Three CRLF-ended lines means one log line per damaged value, despite two full passes over
    // all settings.
    EXPECT_EQ(CountOf(logged, "\r\n"), 3) << logged;
    EXPECT_EQ(CountOf(logged, "[Integer] MaxThread=abc cannot be read; the default 20 is used"), 1);
    // A boolean's default is logged as 0, not as false.
    EXPECT_EQ(CountOf(logged, "[Boolean] OverWriteDownload=yes cannot be read; the default 0"), 1);
    EXPECT_EQ(CountOf(logged, "[Float] Latitude=abc cannot be read; the default 32.694866"), 1);

    // A change of one setting keeps the user's comments, own section and other keys.
    settings.SetIntSetting(IntSetting::MaxThread, 8);
    const std::string changed = Settings(dir);
    for (const char* kept : {"; written by hand", "# keep me", "[Mine]", "note=mine", "ZoomLevel=9",
                             "OverWriteDownload=yes", "Latitude=abc", "MaxThread=8"}) {
        EXPECT_NE(changed.find(kept), std::string::npos) << kept << " in\n" << changed;
    }
}

TEST(Settings, ASecondObjectOnTheFileSeesEveryChangeAtOnce) {
    testsupport::TempDir dir;
    TSettings first(PathsIn(dir));
    TSettings second(PathsIn(dir));
    // The list includes the default 20, so the key is deleted and then added again in turn.
    for (int value : {40, 41, 20, 80}) {
        first.SetIntSetting(IntSetting::MaxThread, value);
        EXPECT_EQ(second.GetIntSetting(IntSetting::MaxThread), value);
    }
    second.SetStrSetting(StrSetting::SatMapTileVer, "160");
    EXPECT_EQ(first.GetStrSetting(StrSetting::SatMapTileVer), "160");
    // A change made behind the store's back (another process, a text editor) is seen too.
    testsupport::WriteFileBytes(dir / "config/Vantorel/settings.ini", "[Integer]\nMaxThread=5\n");
    EXPECT_EQ(first.GetIntSetting(IntSetting::MaxThread), 5);
    EXPECT_EQ(first.GetStrSetting(StrSetting::SatMapTileVer), "152");
}

// A settings file kept elsewhere (a dotfiles folder) and linked into place stays linked: every
// write lands in the linked file, which keeps its mode.
TEST(Settings, ALinkedSettingsFileStaysALink) {
    testsupport::TempDir dir;
    const auto linked = dir / "dotfiles/vantorel.ini";
    testsupport::WriteFileBytes(linked, "[Integer]\r\nMaxThread=40\r\n");
    // Sets a mode on the target that the rewrite must keep.
    ASSERT_EQ(::chmod(linked.c_str(), 0640), 0);
    const auto file = dir / "config/Vantorel/settings.ini";
    std::filesystem::create_directories(file.parent_path());
    // A relative target resolves from the link's own folder, giving dotfiles/vantorel.ini.
    std::filesystem::create_symlink("../../dotfiles/vantorel.ini", file);

    TSettings settings(PathsIn(dir));
    EXPECT_EQ(settings.GetIntSetting(IntSetting::MaxThread), 40);
    settings.SetIntSetting(IntSetting::MaxThread, 8);
    settings.SetStrSetting(StrSetting::ProxyHost, "proxy.lan");
    settings.SetIntSetting(IntSetting::MaxThread, 20);  // the default: the key goes

    EXPECT_TRUE(std::filesystem::is_symlink(file));
    // Writes keep the existing file's CRLF line ends, and the emptied [Integer] header stays.
    EXPECT_EQ(testsupport::ReadFileBytes(linked),
              "[Integer]\r\n[String]\r\nProxyHost=proxy.lan\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(linked.c_str(), &info), 0);
    // Rewriting through the link keeps the target's permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(TSettings(PathsIn(dir)).GetStrSetting(StrSetting::ProxyHost), "proxy.lan");
    // The config folder holds only the link, so no temporary or backup file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// While one object rewrites the file, readers on other objects always see a whole file: the
// key that never changes keeps its value, and the changing one is the old or the new value.
TEST(Settings, ReadersNeverSeeAHalfWrittenFile) {
    testsupport::TempDir dir;
    TSettings writer(PathsIn(dir));
    writer.SetStrSetting(StrSetting::UserAgent, "Mozilla/5.0 (X11; Linux x86_64)");
    // Values of different lengths (3000 and 5000 bytes) make a partly written file show as a wrong
    // length or a mix.
    const std::string a(3000, 'a');
    const std::string b(5000, 'b');
    writer.SetStrSetting(StrSetting::LastNodeText, a);

    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        // Each thread has its own store object on the shared file and reads until the writer
        // finishes.
        readers.emplace_back([&] {
            TSettings reader(PathsIn(dir));
            while (!done) {
                const auto text = reader.GetStrSetting(StrSetting::LastNodeText);
                // A torn read would give neither value for LastNodeText, or lose the UserAgent
                // that is never rewritten.
                if ((text != a && text != b) || reader.GetStrSetting(StrSetting::UserAgent) !=
                                                    "Mozilla/5.0 (X11; Linux x86_64)") {
                    ++bad;
                }
                ++reads;
            }
        });
    }
    // Alternating values with a ZoomLevel write in between gives 600 file rewrites while the
    // readers loop.
    for (int i = 0; i < 300; ++i) {
        writer.SetStrSetting(StrSetting::LastNodeText, i % 2 ? a : b);
        writer.SetIntSetting(IntSetting::ZoomLevel, i % 2 ? 4 : 7);
    }
    done = true;
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(bad, 0);
    // Guards against a run in which no reader ever got to read.
    EXPECT_GT(reads, 0);
}

TEST(Settings, RefusedWriteRaisesToTheCaller) {
    testsupport::TempDir dir;
    auto paths = PathsIn(dir);
    // A regular file stands where the config folder must be, so creating the settings file cannot
    // succeed.
    testsupport::WriteFileBytes(dir / "blocker", "x");
    paths.configFile = dir / "blocker/settings.ini";
    TSettings settings(paths);
    // A value that has to be stored raises IniWriteError to the caller.
    EXPECT_THROW(settings.SetIntSetting(IntSetting::MaxThread, 40), IniWriteError);
    EXPECT_NO_THROW(settings.SetIntSetting(IntSetting::MaxThread, 20));  // a delete
    // The failed write left nothing behind, so the default reads back.
    EXPECT_EQ(settings.GetIntSetting(IntSetting::MaxThread), 20);
}

// A store whose table gives two settings of one type the same index.
class DuplicateConfig : public TIniConfig {
  public:
    // Zeta and Alpha share integer index 1, which is the clash. Beta also has index 1 but is a
    // boolean, and Gamma's index differs. Each entry is name, kind, index, default.
    DuplicateConfig(IniFile ini, bool* registered)
        : TIniConfig("TDuplicateConfig",
                     {{"Zeta", SettingKind::Integer, 1, 0},
                      {"Alpha", SettingKind::Integer, 1, 0},
                      {"Beta", SettingKind::Boolean, 1, 0},
                      {"Gamma", SettingKind::Integer, 2, 0}},
                     std::move(ini)),
          registered_(registered) {
        // Called from the derived constructor, because a virtual call inside the base constructor
        // would not reach the override below.
        Initialize();
    }

  protected:
    // Records that registration ran, so the test can check it even though construction throws.
    void RegisterDefaults() override { *registered_ = true; }

  private:
    // Points at the caller's flag, which outlives the object whose construction throws.
    bool* registered_;
};

TEST(Settings, DuplicateIndexFailsConstructionAfterTheDefaultsAreRegistered) {
    testsupport::TempDir dir;
    bool registered = false;
    try {
        DuplicateConfig config(IniFile(dir / "x.ini"), &registered);
        FAIL() << "construction succeeded";
    } catch (const IniConfigError& e) {
        // The message names the class and the two clashing properties in table order.
        EXPECT_STREQ(e.what(),
                     "Property index does not allow duplicates. Class: TDuplicateConfig, "
                     "Property: Zeta and Alpha");
    }
    EXPECT_TRUE(registered);
}

TEST(Settings, DefaultsLookUpWithoutRegardToCase) {
    testsupport::TempDir dir;
    TSettings settings(PathsIn(dir));
    EXPECT_EQ(settings.GetDefaultValue("maplanguagecode"), "zh-cn");
    EXPECT_EQ(settings.GetDefaultValue("LATITUDE"), "32.694866");
    // An empty default is still found and returned as an empty string.
    EXPECT_EQ(settings.GetDefaultValue("ProxyHost"), "");
}

TEST(Settings, ProcessWideInstanceIsCreatedExplicitly) {
    testsupport::TempDir dir;
    // Requires that no earlier test left an instance behind.
    ASSERT_FALSE(HasAppSettings());
    // Access before creation, and a second creation, both throw logic_error.
    EXPECT_THROW(AppSettings(), std::logic_error);
    TSettings& created = CreateAppSettings(PathsIn(dir));
    EXPECT_EQ(&AppSettings(), &created);
    EXPECT_THROW(CreateAppSettings(PathsIn(dir)), std::logic_error);
    AppSettings().SetIntSetting(IntSetting::ZoomLevel, 9);
    EXPECT_EQ(TSettings(PathsIn(dir)).GetIntSetting(IntSetting::ZoomLevel), 9);
    // Leaves no instance, so later tests start clean.
    DestroyAppSettings();
    EXPECT_FALSE(HasAppSettings());
}

TEST(SettingsPaths, FollowTheXdgRules) {
    struct Case {
        std::map<std::string, std::string> env;
        XdgBaseDirs expected;
    };
    const std::vector<Case> cases = {
        {{{"HOME", "/home/u"}},
         {"/home/u", "/home/u/.config", "/home/u/.cache", "/home/u/.local/share",
          "/home/u/.local/state"}},
        {{{"HOME", "/home/u"},
          {"XDG_CONFIG_HOME", "/cfg"},
          {"XDG_CACHE_HOME", "/var/c"},
          {"XDG_DATA_HOME", "/d"},
          {"XDG_STATE_HOME", "/s"}},
         {"/home/u", "/cfg", "/var/c", "/d", "/s"}},
        // Empty and relative values are ignored.
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}, {"XDG_CACHE_HOME", "rel/cache"}},
         {"/home/u", "/home/u/.config", "/home/u/.cache", "/home/u/.local/share",
          "/home/u/.local/state"}},
    };
    for (const auto& c : cases) {
        // XdgBaseDirsFrom takes the variable lookup as a function, so each case answers from its
        // own map; a name not in the map gives nullopt.
        const auto dirs = XdgBaseDirsFrom([&](const char* name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        EXPECT_EQ(dirs.home, c.expected.home);
        EXPECT_EQ(dirs.configHome, c.expected.configHome);
        EXPECT_EQ(dirs.cacheHome, c.expected.cacheHome);
        EXPECT_EQ(dirs.dataHome, c.expected.dataHome);
        EXPECT_EQ(dirs.stateHome, c.expected.stateHome);
    }
    // Without HOME the password database still gives a home folder.
    const auto noHome = XdgBaseDirsFrom([](const char*) { return std::optional<std::string>(); });
    EXPECT_TRUE(noHome.home.is_absolute());

    // Derives the settings file, output folder and both cache folders from the config, home and
    // cache dirs of the second case.
    const auto paths = SettingsPathsFor(cases[1].expected);
    EXPECT_EQ(paths.configFile, "/cfg/Vantorel/settings.ini");
    EXPECT_EQ(paths.defaultOutputDir, "/home/u/MapDownload");
    EXPECT_EQ(paths.cacheDir, "/var/c/Vantorel/Cache");
    EXPECT_EQ(paths.cefCacheDir, "/var/c/Vantorel/CefCache");
}

TEST(DocumentsFolder, FollowsTheUserDirsFileThenTheVariableThenHome) {
    testsupport::TempDir dir;
    const std::filesystem::path home = dir / "home";
    struct Case {
        const char* what;
        const char* userDirs;     // nullptr: no user-dirs.dirs
        const char* environment;  // XDG_DOCUMENTS_DIR; nullptr: unset
        std::filesystem::path documents;
    };
    // The user-dirs file is read like shell text: $HOME or ${HOME} expands, a backslash escapes
    // the next character inside or outside quotes, the last matching line wins, and the path is
    // normalized. A relative value, or one naming any other variable, is dropped and home is used.
    const Case cases[] = {
        {"no file", nullptr, nullptr, home},
        {"below home", "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n", nullptr, home / "文档"},
        {"braced home, no quotes", "XDG_DOCUMENTS_DIR=${HOME}/Docs\r\n", nullptr, home / "Docs"},
        {"escapes in quotes", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\" a\\b \\$x\"\n", nullptr,
         home / "My \"Docs\" a\\b $x"},
        {"escape without quotes", "XDG_DOCUMENTS_DIR=$HOME/My\\ Docs\n", nullptr, home / "My Docs"},
        {"absolute among others",
         "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
         nullptr, "/srv/docs"},
        {"the last line wins", "XDG_DOCUMENTS_DIR=\"$HOME/old\"\nXDG_DOCUMENTS_DIR=\"$HOME/new\"\n",
         nullptr, home / "new"},
        {"home itself, trailing slash", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", nullptr, home},
        {"untidy path", "XDG_DOCUMENTS_DIR=\"$HOME//a/./b/\"\n", nullptr, home / "a" / "b"},
        {"file wins over the variable", "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n", "/env/docs",
         home / "文档"},
        {"variable when the file lacks it", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/env/docs",
         "/env/docs"},
        {"variable without a file", nullptr, "/env/docs", "/env/docs"},
        {"relative value and variable are ignored", "XDG_DOCUMENTS_DIR=\"Documents\"\n", "docs",
         home},
        {"another variable's name", "XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", nullptr, home},
        {"another variable inside", "XDG_DOCUMENTS_DIR=\"$HOME/$USER\"\n", nullptr, home},
        {"prefix of another key", "MY_XDG_DOCUMENTS_DIR=\"/srv/x\"\n", nullptr, home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XdgBaseDirs dirs;
        dirs.home = home;
        // Each case gets a config folder named after it, so one case's user-dirs file never
        // carries over to the next.
        dirs.configHome = dir / c.what;
        std::filesystem::create_directories(dirs.configHome);
        if (c.userDirs)
            testsupport::WriteFileBytes(dirs.configHome / "user-dirs.dirs", c.userDirs);
        // Answers only XDG_DOCUMENTS_DIR, and only when the case sets it.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "XDG_DOCUMENTS_DIR" && c.environment)
                return c.environment;
            return std::nullopt;
        };
        EXPECT_EQ(DocumentsFolder(dirs, lookup), c.documents);
    }
}

}  // namespace
}  // namespace engine
