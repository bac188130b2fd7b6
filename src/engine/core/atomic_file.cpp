/*
 * Writes files by filling a temporary file beside the target and renaming it over the target,
 * following symbolic links so that a link stays a link. The durable variants flush the file before
 * the rename and the folder after it. PendingFile holds a locked temporary until Commit or
 * Discard, and RemoveLeftoverTemporaries deletes temporaries no live holder has locked. Every
 * failing step sets the optional error text and removes its temporary.
 */
#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace engine {
namespace {

// A temporary's name is the target's name, this mark and kSuffixLength characters from 0-9 and
// a-z; IsTempNameOf accepts exactly that shape.
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kSuffixLength = 8;

// Mixes a per-thread generator, a process-wide counter in the high bits and the process id, then
// writes the lowest eight base-36 digits, least significant first: a value of 37 gives "11000000".
std::string RandomSuffix() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    auto value = generator() ^ (static_cast<std::uint64_t>(counter++) << 40) ^
                 static_cast<std::uint64_t>(::getpid());
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        suffix += kDigits[value % 36];
        value /= 36;
    }
    return suffix;
}

// The error text is optional; a null pointer drops it.
void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// A bare file name has no parent path; "." keeps the folder usable for opening and listing.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// True for a name that TempPathBeside gives for a file named `final`.
bool IsTempNameOf(std::string_view name, std::string_view final) {
    // The length test comes first, so the substrings below always lie inside the name.
    if (name.size() != final.size() + kTempMark.size() + kSuffixLength ||
        name.substr(0, final.size()) != final ||
        name.substr(final.size(), kTempMark.size()) != kTempMark) {
        return false;
    }
    for (const char c : name.substr(final.size() + kTempMark.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    return true;
}

// Same device and inode for the open descriptor and for what the name leads to now; lstat does not
// follow a link, so a link put at the name never counts as the same file.
bool SameFile(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The longest chain of links followed, as the kernel's own limit for a path.
constexpr int kMaxLinks = 40;

}  // namespace

// Each round reads one link; any read error, a missing file included, ends the chain there.
// Forty-one links in a row give ELOOP. Example: "a" linking to "b/c" resolves to "./b/c" when "a"
// has no folder part.
std::optional<std::filesystem::path> ResolveFileLink(const std::filesystem::path& file,
                                                     std::string* error) {
    std::filesystem::path resolved = file;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(resolved, ec);
        if (ec) {
            // Not a link (or nothing there): this is the file to write.
            return resolved;
        }
        // A relative link counts from the folder that holds it.
        resolved = next.is_absolute() ? next : FolderOf(resolved) / next;
    }
    SetError(error, "cannot write " + file.string() + ": " + std::strerror(ELOOP));
    return std::nullopt;
}

// write may take fewer bytes than asked, so it is repeated on the rest; an interrupted call is
// retried, and any other failure leaves errno for the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::filesystem::path TempPathBeside(const std::filesystem::path& target) {
    // The temporary goes in the real file's folder, so the rename stays within one file system; an
    // unresolvable target keeps its own name.
    std::filesystem::path temp = ResolveFileLink(target).value_or(target);
    temp += std::string(kTempMark) + RandomSuffix();
    return temp;
}

bool CommitTempFile(const std::filesystem::path& temp, const std::filesystem::path& target,
                    std::string* error) {
    std::error_code ec;
    // Over a link's file, so that the link stays.
    const auto resolved = ResolveFileLink(target, error);
    if (!resolved) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    // rename replaces the resolved file in one step, so readers see either the old or the new
    // content.
    std::filesystem::rename(temp, *resolved, ec);
    if (ec) {
        SetError(error,
                 "cannot rename " + temp.string() + " to " + target.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool SyncFile(const std::filesystem::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open " + file.string() + ": " + std::strerror(errno));
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // Saved before close, which may change errno.
    const int why = errno;
    ::close(fd);
    if (!synced) {
        SetError(error, "cannot flush " + file.string() + " to the disk: " + std::strerror(why));
    }
    return synced;
}

bool SyncFolder(const std::filesystem::path& folder, std::string* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open " + folder.string() + ": " + std::strerror(errno));
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    // Some file systems cannot flush a folder on its own; their entries go with the data.
    if (!synced && why != EINVAL && why != ENOTSUP && why != ENOSYS) {
        SetError(error, "cannot flush " + folder.string() + " to the disk: " + std::strerror(why));
        return false;
    }
    return true;
}

// The temporary's data reaches the disk before the rename, so the target's name never leads to
// unflushed data; the folder flush afterwards keeps the rename itself.
bool CommitTempFileDurably(const std::filesystem::path& temp, const std::filesystem::path& target,
                           std::string* error) {
    if (!SyncFile(temp, error)) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    return CommitTempFile(temp, target, error) &&
           SyncFolder(FolderOf(ResolveFileLink(target).value_or(target)), error);
}

// When the link cannot be resolved, error_ is set and temp_ stays empty, so Commit fails with that
// message.
PendingFile::PendingFile(std::filesystem::path target) : target_(std::move(target)) {
    if (auto resolved = ResolveFileLink(target_, &error_)) {
        target_ = std::move(*resolved);
    } else {
        return;
    }
    // A cleaner may take a new file for a leftover between its creation and the lock: then
    // the name no longer leads to the locked file, and another name is tried.
    for (int attempt = 0; attempt < 3 && lock_ < 0; ++attempt) {
        const auto temp = TempPathBeside(target_);
        // O_EXCL refuses a name that already exists, so another writer's file is never taken over;
        // a creation failure ends at once without a retry.
        const int fd = ::open(temp.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            error_ = "cannot create " + temp.string() + ": " + std::strerror(errno);
            return;
        }
        // The blocking lock is on a file just made; SameFile checks the name still leads to it
        // before it is kept.
        if (::flock(fd, LOCK_EX) == 0 && SameFile(fd, temp)) {
            lock_ = fd;
            temp_ = temp;
            return;
        }
        ::close(fd);
    }
    error_ = "cannot create a temporary file beside " + target_.string();
}

PendingFile::~PendingFile() {
    Discard();
}

// Commit is one-shot: temp_ and the lock are let go whatever the result, so a later Commit fails
// with the constructor's message and Discard does nothing.
bool PendingFile::Commit(std::string* error) {
    if (temp_.empty()) {
        SetError(error, error_);
        return false;
    }
    const bool committed = CommitTempFileDurably(temp_, target_, error);
    temp_.clear();
    ::close(lock_);
    lock_ = -1;
    return committed;
}

// The temporary is removed while still locked, so a cleaner never sees it unlocked; repeated calls
// do nothing.
void PendingFile::Discard() {
    if (!temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
    }
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
}

// Lists the resolved target's folder; a listing error ends the walk, and the count of files
// removed is returned.
int RemoveLeftoverTemporaries(const std::filesystem::path& linkOrTarget) {
    const std::filesystem::path target = ResolveFileLink(linkOrTarget).value_or(linkOrTarget);
    const std::string final = target.filename().string();
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (!IsTempNameOf(path.filename().string(), final) ||
            !std::filesystem::is_regular_file(it->symlink_status(ec))) {
            continue;
        }
        // O_NOFOLLOW refuses a link swapped in since the listing; O_NONBLOCK keeps the open from
        // waiting on a special file.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // A writer that is still alive holds its lock; a killed one's lock went with it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, path) &&
            ::unlink(path.c_str()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

bool WriteFileAtomic(const std::filesystem::path& linkOrTarget, std::string_view bytes,
                     std::string* error, const AtomicWriteOptions& options) {
    // A file reached through a symbolic link is replaced where the link leads, in that folder,
    // so that the link stays a link (a settings file kept in a dotfiles folder, say).
    const auto resolved = ResolveFileLink(linkOrTarget, error);
    if (!resolved) {
        return false;
    }
    const std::filesystem::path& target = *resolved;
    std::error_code ec;
    // A failure here is not reported itself; it shows up as the open's error below.
    if (options.createFolders && target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    const auto temp = TempPathBeside(target);
    // Without a mode the file gets 0644 narrowed by the umask.
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode.value_or(0644));
    if (fd < 0) {
        SetError(error, "cannot create " + temp.string() + ": " + std::strerror(errno));
        return false;
    }
    if (options.mode) {
        ::fchmod(fd, *options.mode);  // the umask must not widen or narrow the mode asked for
    }
    if (!WriteAll(fd, bytes)) {
        SetError(error, "cannot write " + temp.string() + ": " + std::strerror(errno));
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Flushed before the rename, as in CommitTempFileDurably.
    if (options.durable && ::fsync(fd) != 0) {
        SetError(error, "cannot write " + temp.string() + ": " + std::strerror(errno));
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (::close(fd) != 0) {
        SetError(error, "cannot write " + temp.string() + ": " + std::strerror(errno));
        std::filesystem::remove(temp, ec);
        return false;
    }
    // CommitTempFile removes the temporary and sets the error itself on failure.
    if (!CommitTempFile(temp, target, error)) {
        return false;
    }
    // A non-durable write is done once the rename succeeds.
    return !options.durable || SyncFolder(FolderOf(target), error);
}

bool ReadFileBytes(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    // An empty file gives empty bytes and true; only a read error, not the end of the file, makes
    // the result false.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace engine
