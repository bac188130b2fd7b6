/*
 * Tests the atomic writers: WriteFileAtomic, which replaces a whole file in one step; PendingFile,
 * whose temporary beside the target replaces it only on Commit; and TempPathBeside with
 * CommitTempFile, the same two steps done by hand. Each test works in its own TempDir and counts
 * folder entries afterwards, since a leftover temporary counts as a failure. A target reached
 * through symbolic links is resolved by ResolveFileLink, so the bytes land in the folder of the
 * file the link leads to. RemoveLeftoverTemporaries deletes only regular files whose names match
 * the target's temporary pattern and that no live PendingFile holds.
 */
#include "engine/core/atomic_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace engine {
namespace {

// The first write must create the two missing parent folders. After the second write the deepest
// folder holds only file.txt, so neither write left a temporary behind.
TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaries) {
    testsupport::TempDir dir;
    const auto target = dir / "sub/folder/file.txt";
    ASSERT_TRUE(WriteFileAtomic(target, "first"));
    ASSERT_TRUE(WriteFileAtomic(target, "second"));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(target, bytes));
    EXPECT_EQ(bytes, "second");
    int entries = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(target.parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, FailureKeepsThePreviousFile) {
    testsupport::TempDir dir;
    const auto target = dir / "file.txt";
    ASSERT_TRUE(WriteFileAtomic(target, "kept"));
    // A folder in the way of the rename makes the commit fail.
    const auto blocked = dir / "blocked";
    std::filesystem::create_directories(blocked / "child");
    std::string error;
    // The failing call must return false and fill the error text, and must touch neither the
    // blocking folder nor the file.txt written before.
    EXPECT_FALSE(WriteFileAtomic(blocked, "x", &error));
    EXPECT_FALSE(error.empty());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(target, bytes));
    EXPECT_EQ(bytes, "kept");
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

// An asked-for mode is set exactly, whatever the umask; without one the umask applies.
TEST(AtomicFile, ModeOptionIgnoresTheUmaskAndDurableWritesTheBytes) {
    testsupport::TempDir dir;
    // A 0077 umask would strip the group and other bits. The old mask is restored before any
    // assert, because a failed ASSERT returns early and would otherwise leave the changed mask for
    // later tests.
    const mode_t previousMask = ::umask(0077);
    const auto asked = dir / "asked.ini";
    const auto plain = dir / "plain.txt";
    std::string error;
    const bool askedWritten =
        WriteFileAtomic(asked, "[S]\nk=v\n", &error, {.mode = 0644, .durable = true});
    const bool plainWritten = WriteFileAtomic(plain, "x");
    ::umask(previousMask);
    ASSERT_TRUE(askedWritten) << error;
    ASSERT_TRUE(plainWritten);
    struct stat info {};
    ASSERT_EQ(::stat(asked.c_str(), &info), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type bits.
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    ASSERT_EQ(::stat(plain.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(asked, bytes));
    EXPECT_EQ(bytes, "[S]\nk=v\n");
}

// A pending file is complete under its final name after Commit, and gone without it.
TEST(AtomicFile, PendingFileReplacesTheTargetOnlyOnCommit) {
    testsupport::TempDir dir;
    const auto target = dir / "Task.mbtiles";
    testsupport::WriteFileBytes(target, "earlier");
    {
        // The scope ends without Commit: the temporary must sit in the target's folder, and the
        // bytes written to it are dropped while the earlier contents stay.
        PendingFile pending(target);
        ASSERT_FALSE(pending.path().empty()) << pending.error();
        EXPECT_EQ(pending.path().parent_path(), target.parent_path());
        testsupport::WriteFileBytes(pending.path(), "dropped");
    }
    EXPECT_EQ(testsupport::ReadFileBytes(target), "earlier");
    PendingFile pending(target);
    testsupport::WriteFileBytes(pending.path(), "new");
    std::string error;
    // After Commit the folder must hold only the target, so the temporary is gone and not left
    // beside it.
    ASSERT_TRUE(pending.Commit(&error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(target), "new");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// Only files named as this target's temporaries are taken for leftovers, and only when no
// live writer holds them.
TEST(AtomicFile, LeftoverTemporariesOfTheTargetAreRemovedAndNothingElse) {
    testsupport::TempDir dir;
    const auto target = dir / "Task.mbtiles";
    // These two names, the target name plus ".tmp-" and eight lowercase letters or digits, count
    // as leftovers. Each name in the list of others differs in one way, and all must survive: a
    // length of seven or nine, upper case, an underscore, another stem, a prefix, text after the
    // eight characters, or no .mbtiles.
    const char* leftovers[] = {"Task.mbtiles.tmp-abc12345", "Task.mbtiles.tmp-00000000"};
    const char* others[] = {
        "Task.mbtiles",
        "Task.mbtiles.tmp-abc1234",
        "Task.mbtiles.tmp-abc123456",
        "Task.mbtiles.tmp-ABC12345",
        "Task.mbtiles.tmp-abc_1234",
        "Other.mbtiles.tmp-abc12345",
        "xTask.mbtiles.tmp-abc12345",
        "Task.mbtiles.tmp-abc12345.aux.xml",
        "Task.tmp-abc12345",
    };
    for (const char* name : leftovers) {
        testsupport::WriteFileBytes(dir / name, "part of a killed export");
    }
    for (const char* name : others) {
        testsupport::WriteFileBytes(dir / name, "kept");
    }
    // A folder and a link with a temporary's name are no files of ours.
    std::filesystem::create_directories(dir / "Task.mbtiles.tmp-folder00" / "inside");
    testsupport::WriteFileBytes(dir / "elsewhere", "kept");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "Task.mbtiles.tmp-link0000");
    // A writer that is still alive for the same target. Its temporary must outlast the sweep, so
    // the count of 2 covers only the two leftovers.
    const PendingFile live(target);
    ASSERT_FALSE(live.path().empty());

    EXPECT_EQ(RemoveLeftoverTemporaries(target), 2);
    for (const char* name : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
    for (const char* name : others) {
        EXPECT_EQ(testsupport::ReadFileBytes(dir / name), "kept") << name;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "Task.mbtiles.tmp-folder00" / "inside"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Task.mbtiles.tmp-link0000"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "elsewhere"), "kept");
    EXPECT_TRUE(std::filesystem::is_regular_file(live.path())) << "a live writer's file stays";
    // A target inside a missing folder has nothing to remove, and the call returns 0.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir / "missing" / "Task.mbtiles"), 0);
}

// Returns the sorted file names of one folder, so comparisons do not depend on the order in which
// the folder is read.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file reached through a symbolic link is replaced where the link leads, by every kind of
// writer: the link stays, and no temporary is left in either folder.
TEST(AtomicFile, ALinkStaysALinkAndItsFileIsReplacedInItsOwnFolder) {
    struct Case {
        const char* name;
        const char* link;         // what the link "config/settings.ini" holds
        const char* file;         // below the test folder, where the bytes land
        const char* chained;      // a second link in between, or nullptr
        const char* chainedLink;  // what that second link holds
        bool fileExists = true;   // false: a dangling link, its file is created
    };
    const std::vector<Case> cases = {
        {"absolute link", "", "dotfiles/settings.ini", nullptr, nullptr},
        {"relative link", "../dotfiles/settings.ini", "dotfiles/settings.ini", nullptr, nullptr},
        {"link to a link", "../chain/settings.ini", "dotfiles/settings.ini", "chain/settings.ini",
         "../dotfiles/settings.ini"},
        {"dangling link", "../dotfiles/settings.ini", "dotfiles/settings.ini", nullptr, nullptr,
         false},
        {"dangling link into a missing folder", "../new/settings.ini", "new/settings.ini", nullptr,
         nullptr, false},
    };
    // The four ways to write: WriteFileAtomic plain, WriteFileAtomic durable with a mode,
    // PendingFile with Commit, and TempPathBeside with CommitTempFile. Every link case runs with
    // all four.
    enum class Writer { kAtomic, kDurable, kPending, kTempAndCommit };
    for (const Case& c : cases) {
        for (const Writer writer :
             {Writer::kAtomic, Writer::kDurable, Writer::kPending, Writer::kTempAndCommit}) {
            SCOPED_TRACE(std::string(c.name) + " / writer " +
                         std::to_string(static_cast<int>(writer)));
            // A fresh folder for each case and writer keeps the entry counts below independent of
            // one another.
            testsupport::TempDir dir;
            const auto link = dir / "config/settings.ini";
            const auto file = dir / c.file;
            std::filesystem::create_directories(link.parent_path());
            // dotfiles is always made. The file of the last case lies in new/, which is left
            // missing: WriteFileAtomic must create it, while the PendingFile and TempPathBeside
            // branches create it before writing.
            std::filesystem::create_directories(dir / "dotfiles");
            if (c.fileExists) {
                testsupport::WriteFileBytes(file, "old");
            }
            if (c.chained != nullptr) {
                std::filesystem::create_directories((dir / c.chained).parent_path());
                std::filesystem::create_symlink(c.chainedLink, dir / c.chained);
            }
            // An empty c.link means the link holds the absolute path of the file; otherwise it
            // holds the relative text as given.
            std::filesystem::create_symlink(*c.link != 0 ? std::filesystem::path(c.link) : file,
                                            link);
            // ResolveFileLink must follow chains and dangling links to the file's path.
            // lexically_normal removes the ../ parts so the result can equal file.
            ASSERT_EQ(ResolveFileLink(link).value_or("").lexically_normal(), file);

            std::string error;
            bool written = false;
            switch (writer) {
                case Writer::kAtomic:
                    written = WriteFileAtomic(link, "new", &error);
                    break;
                case Writer::kDurable:
                    written = WriteFileAtomic(link, "new", &error, {.mode = 0600, .durable = true});
                    break;
                case Writer::kPending: {
                    std::filesystem::create_directories(file.parent_path());
                    PendingFile pending(link);
                    ASSERT_FALSE(pending.path().empty()) << pending.error();
                    // The temporary is made in the folder the link leads to, not beside the link.
                    EXPECT_EQ(pending.path().parent_path().lexically_normal(), file.parent_path());
                    testsupport::WriteFileBytes(pending.path(), "new");
                    written = pending.Commit(&error);
                    break;
                }
                case Writer::kTempAndCommit: {
                    std::filesystem::create_directories(file.parent_path());
                    const auto temp = TempPathBeside(link);
                    EXPECT_EQ(temp.parent_path().lexically_normal(), file.parent_path());
                    testsupport::WriteFileBytes(temp, "new");
                    written = CommitTempFile(temp, link, &error);
                    break;
                }
            }
            ASSERT_TRUE(written) << error;
            EXPECT_TRUE(std::filesystem::is_symlink(link));
            EXPECT_EQ(testsupport::ReadFileBytes(link), "new");
            EXPECT_EQ(testsupport::ReadFileBytes(file), "new");
            // symlink_status does not follow links, so this shows the file is still a regular file
            // and has not been replaced by a link.
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
            // Each folder holds just settings.ini, the link in config and the file in its own
            // folder, with no temporary in either.
            EXPECT_EQ(Entries(link.parent_path()), std::vector<std::string>{"settings.ini"});
            EXPECT_EQ(Entries(file.parent_path()), std::vector<std::string>{"settings.ini"});
        }
    }
}

// A loop of links leads to no file: the write fails and both links stay as they were.
TEST(AtomicFile, ALoopOfLinksIsRefusedAndLeftAlone) {
    testsupport::TempDir dir;
    std::filesystem::create_symlink("b.ini", dir / "a.ini");
    std::filesystem::create_symlink("a.ini", dir / "b.ini");
    std::string error;
    // A loop makes ResolveFileLink return an empty result with an error text. WriteFileAtomic
    // fails the same way, and PendingFile gives an empty path with an error text.
    EXPECT_FALSE(ResolveFileLink(dir / "a.ini", &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(WriteFileAtomic(dir / "a.ini", "new", &error));
    EXPECT_FALSE(error.empty());
    const PendingFile pending(dir / "a.ini");
    EXPECT_TRUE(pending.path().empty());
    EXPECT_FALSE(pending.error().empty());
    // Both links must still point at each other, and no temporary may be added beside them.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "a.ini"), "b.ini");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "b.ini"), "a.ini");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.ini", "b.ini"}));
}

}  // namespace
}  // namespace engine
