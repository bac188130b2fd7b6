/*
 * Exercises the INI layer in two parts. IniDocument parses text into sections and keys found
 * without regard to case, and rewrites it keeping every untouched byte. IniFile works on a path,
 * reading and writing that document on disk. The document cases pin down lookup rules, Set, Delete
 * and the quoting that lets any value read back. The file cases cover a missing file, folder and
 * permission handling, a refused write, and concurrent writers that must share one lock.
 */
#include "engine/settings/ini_file.h"

#include <sys/stat.h>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace engine {
namespace {

TEST(IniDocument, FindsSectionsAndKeysWithoutRegardToCaseAndTrimsValues) {
    const auto doc = IniDocument::Parse(
        "; comment=ignored\n"
        "[Integer]\n"
        "MaxThread=40\n"
        "  Spaced Key  = padded value \n"
        "Empty=\n"
        "MaxThread=99\n"
        "junk line without equals\n"
        "[String]\n"
        "Url=http://a/?x=1&y=2\n");
    EXPECT_EQ(doc.Get("integer", "maxthread"), "40");  // the first line of a key wins
    EXPECT_EQ(doc.Get("INTEGER", "spaced key"), "padded value");
    EXPECT_EQ(doc.Get("Integer", "Empty"), "");
    EXPECT_EQ(doc.Get("String", "Url"), "http://a/?x=1&y=2");  // only the first "=" splits
    // MaxThread exists only in [Integer], so [String] doesn't have it.
    EXPECT_FALSE(doc.Get("String", "MaxThread"));
    // A line starting with ";" is a comment, not a key named "; comment".
    EXPECT_FALSE(doc.Get("Integer", "; comment"));
    EXPECT_FALSE(doc.Get("Missing", "MaxThread"));
    // Keys lists each key line in file order with its own spelling, duplicates included, and skips
    // the line without "=".
    EXPECT_EQ(doc.Keys("integer"),
              (std::vector<std::string>{"MaxThread", "Spaced Key", "Empty", "MaxThread"}));
}

TEST(IniDocument, RewriteKeepsEverythingElseByteForByte) {
    const std::string text =
        "\xEF\xBB\xBF; kept comment\r\n"
        "[Integer]\r\n"
        "MaxThread=40\r\n"
        "\r\n"
        "[String]\r\n"
        "ProxyHost=h\r\n";
    auto doc = IniDocument::Parse(text);
    // An untouched document serializes back to its input byte for byte, leading bytes and CRLF
    // endings included.
    EXPECT_EQ(doc.Serialize(), text);
    // Set finds the key without regard to case, rewrites the line with the spelling and value it
    // was given, and returns true when the text changes.
    EXPECT_TRUE(doc.Set("integer", "MAXTHREAD", "8"));
    EXPECT_TRUE(doc.Set("Integer", "ZoomLevel", "6"));  // after the section's last key
    EXPECT_TRUE(doc.Set("Float", "Latitude", "1.5"));   // a new section at the end
    EXPECT_FALSE(doc.Set("Float", "Latitude", "1.5"));  // unchanged text
    // Added lines take the document's CRLF endings, and ZoomLevel goes before the blank line, not
    // after it.
    EXPECT_EQ(doc.Serialize(),
              "\xEF\xBB\xBF; kept comment\r\n"
              "[Integer]\r\n"
              "MAXTHREAD=8\r\n"
              "ZoomLevel=6\r\n"
              "\r\n"
              "[String]\r\n"
              "ProxyHost=h\r\n"
              "[Float]\r\n"
              "Latitude=1.5\r\n");
}

TEST(IniDocument, DeleteRemovesEveryCopyOfTheKey) {
    // Section names match without regard to case too, so the later [a] is the same section as [A].
    auto doc = IniDocument::Parse("[A]\nk=1\nK=2\nother=3\n[B]\nk=4\n[a]\nk=5\n");
    EXPECT_TRUE(doc.Delete("A", "k"));
    EXPECT_FALSE(doc.Get("A", "k"));
    // A second delete finds nothing and returns false.
    EXPECT_FALSE(doc.Delete("A", "k"));
    // Both k and K leave [A], and k=5 leaves [a] while its header stays; [B] keeps its k.
    EXPECT_EQ(doc.Serialize(), "[A]\nother=3\n[B]\nk=4\n[a]\n");
}

// Values that a read would trim or unquote are stored so that they read back as written;
// every other value is stored as it is.
TEST(IniDocument, EveryValueReadsBackAsWritten) {
    struct Case {
        std::string value;
        std::string line;
        std::string read;  // line breaks become blanks; everything else reads back as written
    };
    // A value with blanks or quotes at both outer ends is wrapped in double quotes, and a read
    // strips one outer pair. So "quoted", quotes and all, is stored inside a second pair. A quote
    // at one end only, or inside, is stored as it is.
    const std::vector<Case> cases = {
        {"plain", "K=plain", "plain"},
        {"a \"b\" c", "K=a \"b\" c", "a \"b\" c"},
        {"\"open", "K=\"open", "\"open"},
        {"'mixed\"", "K='mixed\"", "'mixed\""},
        {"", "K=", ""},
        {" lead", "K=\" lead\"", " lead"},
        {"trail\t", "K=\"trail\t\"", "trail\t"},
        {"\"quoted\"", "K=\"\"quoted\"\"", "\"quoted\""},
        {"'single'", "K=\"'single'\"", "'single'"},
        {"\"\"", "K=\"\"\"\"", "\"\""},
        {"line\r\n", "K=\"line  \"", "line  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto doc = IniDocument::Parse("[S]\n");
        // Each value goes into a fresh document; the stored line and the value read from the
        // reparsed text are both checked.
        doc.Set("S", "K", c.value);
        EXPECT_EQ(doc.Serialize(), "[S]\n" + c.line + "\n");
        EXPECT_EQ(IniDocument::Parse(doc.Serialize()).Get("S", "K"), c.read);
    }
}

TEST(IniDocument, ValueWithLineBreaksCannotAddLines) {
    auto doc = IniDocument::Parse("[String]\n");
    doc.Set("String", "LastNodeText", "a\r\n[Integer]\nMaxThread=80");
    const auto reread = IniDocument::Parse(doc.Serialize());
    // Each of the \r and \n becomes a blank, so the text after them stays part of the value and no
    // [Integer] section appears.
    EXPECT_EQ(reread.Get("String", "LastNodeText"), "a  [Integer] MaxThread=80");
    EXPECT_FALSE(reread.Get("Integer", "MaxThread"));
}

TEST(IniFile, MissingFileReadsNothingAndDeleteCreatesNothing) {
    testsupport::TempDir dir;
    IniFile ini(dir / "sub/settings.ini");
    EXPECT_FALSE(ini.Read("Integer", "MaxThread"));
    EXPECT_EQ(ini.ReadString("Integer", "MaxThread", "dflt"), "dflt");
    // Deleting from a missing file creates neither the file nor its folder.
    ini.DeleteKey("Integer", "MaxThread");
    EXPECT_FALSE(std::filesystem::exists(dir / "sub"));
}

TEST(IniFile, WriteCreatesFolderAndPrivateFileAndKeepsAnExistingMode) {
    testsupport::TempDir dir;
    const auto file = dir / "Vantorel/settings.ini";
    IniFile ini(file);
    // The first write creates the missing folder and a file that only its owner can read and
    // write.
    ini.WriteString("String", "ProxyPass", "secret");
    EXPECT_EQ(testsupport::ReadFileBytes(file), "[String]\nProxyPass=secret\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // After the mode is changed to 0640, a later write keeps it instead of going back to 0600.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ini.WriteString("String", "ProxyUser", "me");
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Only settings.ini may remain in the folder after the writes.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST(IniFile, RefusedWriteThrowsAndDeleteStaysSilent) {
    testsupport::TempDir dir;
    // A regular file stands where the folder should be, so the settings file cannot be created.
    testsupport::WriteFileBytes(dir / "plain", "not a folder");
    IniFile ini(dir / "plain/settings.ini");
    EXPECT_THROW(ini.WriteString("Integer", "MaxThread", "8"), IniWriteError);
    // DeleteKey meets the same failure without throwing.
    EXPECT_NO_THROW(ini.DeleteKey("Integer", "MaxThread"));
}

// Objects on one file under different spellings of its path share the lock, so concurrent
// read-modify-write cycles never drop each other's keys.
TEST(IniFile, WritersOnOneFileNeverLoseEachOthersKeys) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "cfg");
    const auto file = dir / "cfg/settings.ini";
    const auto otherSpelling = dir / "cfg/../cfg/./settings.ini";
    constexpr int kThreads = 4;
    constexpr int kKeys = 25;
    std::vector<std::thread> threads;
    // Even threads use the plain path and odd ones the spelling through ".." and ".", each with
    // its own IniFile.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            IniFile ini(t % 2 == 0 ? file : otherSpelling);
            for (int k = 0; k < kKeys; ++k) {
                ini.WriteString("S", "k" + std::to_string(t) + "_" + std::to_string(k), "v");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto doc = IniFile(file).ReadDocument();
    // 4 threads writing 25 distinct keys each must leave 100 keys.
    EXPECT_EQ(doc.Keys("S").size(), static_cast<std::size_t>(kThreads * kKeys));
}

}  // namespace
}  // namespace engine
