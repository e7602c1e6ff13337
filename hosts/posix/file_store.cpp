#include "hosts/posix/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace posix {
namespace {

constexpr int kMostLinksFollowed = 40;
constexpr size_t kLargestUserEntry = 1 << 20;  // bytes of a user database entry

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A link in a folder that everyone may write and that is sticky (/tmp) is followed
// only when its owner is this user or the folder's: the kernel's rule for protected
// symbolic links, so that a link another user planted there never leads the game to
// replace what it points to.
bool mayFollow(const std::string& link, const struct stat& linkInfo, std::string& refusal) {
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0) return true;  // the link cannot lead anywhere then
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & kShared) != kShared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid) {
        return true;
    }
    refusal = "a symbolic link of another user (uid " + std::to_string(linkInfo.st_uid) + ") in the shared folder " +
              folderOf(link) + ", not followed";
    return false;
}

// The path with the symbolic links at its end followed, relative ones from the
// link's own folder; a link to a missing file gives that file, which a write creates.
// None, with the refusal, at a link that may not be followed.
std::optional<std::string> followLinks(std::string path, std::string& refusal) {
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        if (!mayFollow(path, info, refusal)) return std::nullopt;
        char target[PATH_MAX];
        ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<size_t>(length) == sizeof target) return path;
        std::string link(target, static_cast<size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return path;  // a loop of links: what is there is no regular file
}

// What lstat finds at a path: nothing (its folder may be missing too), a regular
// file, something else, or an error (no permission to look, a path too long).
struct Found {
    enum Kind { Nothing, RegularFile, SomethingElse, Error } kind;
    struct stat info;
    int error;
};

Found whatIsAt(const std::string& path) {
    Found found{Found::RegularFile, {}, 0};
    if (::lstat(path.c_str(), &found.info) != 0) {
        found.error = errno;
        found.kind = errno == ENOENT || errno == ENOTDIR ? Found::Nothing : Found::Error;
    } else if (!S_ISREG(found.info.st_mode)) {
        found.kind = Found::SomethingElse;
    }
    return found;
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a loop of symbolic links";
    return "not a regular file";
}

// The mask drops the file type bits: 0100444 gives "0444".
std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// A store its owner may not write is one frozen on purpose: read, never replaced.
bool frozen(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

std::string frozenReason(const struct stat& info) {
    return "mode " + modeText(info.st_mode) + ", no write permission for its owner";
}

std::string systemReason(const char* step, int error) { return std::string(step) + ": " + std::strerror(error); }

// write may take only part of the bytes, so the rest is offered again until none is left. An
// interrupted call is repeated; a result of 0 counts as failure, since repeating it might never
// end.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Reads to the end, stopping once the bytes are more than a store may hold.
enum class ReadEnd { Whole, Failed, TooLarge };

ReadEnd readAll(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ReadEnd::Failed;
        if (got == 0) return ReadEnd::Whole;
        if (bytes.size() + static_cast<size_t>(got) > engine::StoreMedium::kLargestStore) return ReadEnd::TooLarge;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

std::string tooLargeReason(off_t size) {
    return std::to_string(size) + " bytes, more than the " + std::to_string(engine::StoreMedium::kLargestStore) +
           " a store may hold";
}

// A rename changes the folder, not the file, so syncing the file alone might not keep the new name
// through a power loss.
bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Creates the folder and its missing parents.
void makeFolders(const std::string& folder) {
    // For /a/b this tries /a, then /a/b; starting at 1 skips the empty text before the first
    // slash. Results are ignored because mkdir also fails on a folder that exists; a real failure
    // shows when the temporary file is created.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == '/') ::mkdir(folder.substr(0, at).c_str(), 0700);
    }
}

// "STORE.new-PID-N": one name per process and write, so that two processes writing
// one store never share a temporary file.
constexpr std::string_view kTemporaryInfix = ".new-";

std::string temporaryFor(const std::string& target) {
    static std::atomic<unsigned> serial{0};
    return target + std::string(kTemporaryInfix) + std::to_string(::getpid()) + "-" + std::to_string(++serial);
}

// Removes the temporary files that a process killed in mid-write left next to the
// store: those of a process that no longer runs.
void removeStaleTemporaries(const std::string& target) {
    const std::string prefix = nameOf(target) + std::string(kTemporaryInfix);
    DIR* folder = ::opendir(folderOf(target).c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        name.remove_prefix(prefix.size());
        pid_t pid = 0;
        // For store.txt.new-4321-7 the number read is 4321 and end stands at the dash. A name of
        // another shape is left alone.
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc() || end == name.data() || *end != '-' || pid <= 0) continue;
        // Signal 0 sends nothing and only tests for the process. ESRCH alone proves it gone; EPERM
        // means it runs under another user, so its file stays.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

// Gives the new file the old one's owner and group, or only its group where the
// user may not give a file away but belongs to that group. False when neither could
// be kept: the new file is then the writer's, as any file it makes.
bool keepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// The old file's permissions, and its owner and group where this process may set
// them, for the file that replaces it.
void takeOwnershipAndMode(int fd, const struct stat& old) {
    keepOwner(fd, old);
    ::fchmod(fd, old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
}

// Holds the folder's lock while it lives: two copies of the game on one store take
// turns to read, merge and replace it. Where the file system cannot lock (some network
// ones), the merge on a fresh read still counts what each copy changed.
class FolderLock {
public:
    explicit FolderLock(int folder) : folder_(folder) {
        using Clock = std::chrono::steady_clock;
        const auto giveUp = Clock::now() + kLongestLockWait;
        while (::flock(folder_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locking here
            if (Clock::now() >= giveUp) {
                timedOut_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        held_ = true;
    }
    ~FolderLock() {
        if (held_) ::flock(folder_, LOCK_UN);
    }
    bool timedOut() const { return timedOut_; }

private:
    static constexpr auto kLongestLockWait = std::chrono::seconds(5);
    int folder_;
    bool held_ = false;
    bool timedOut_ = false;
};

// Which file a path named when this copy last read or wrote it, and how it was: a
// copy of the game that replaces the store leaves a new file (a new inode) there, a
// person editing it in place a new time or size. The file itself is kept open, so that
// its inode number cannot go to another file while this copy compares against it: a
// file system may give a freed number straight back to the next new file (ext4 does),
// and that file may have the same size and, within one tick of its clock, the same time.
class SeenFile {
public:
    SeenFile() = default;
    SeenFile(const SeenFile&) = delete;
    SeenFile& operator=(SeenFile&& other) noexcept {
        std::swap(held_, other.held_);
        std::swap(stamp_, other.stamp_);
        return *this;
    }
    ~SeenFile() { forget(); }

    // The file open at `fd` (a descriptor of its own is kept), as fstat found it.
    void take(int fd, const struct stat& info) {
        forget();
        held_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        stamp_ = Stamp::of(info);
    }
    void forget() {
        if (held_ >= 0) ::close(held_);
        held_ = -1;
        stamp_ = {};
    }
    // True when the file found at the path is the one taken, as it was then.
    bool is(const struct stat& found) const { return held_ >= 0 && Stamp::of(found) == stamp_; }

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        time_t seconds = 0;
        long nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
        static Stamp of(const struct stat& info) {
            return {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
        }
    };
    int held_ = -1;
    Stamp stamp_;
};

class FileStore final : public engine::StoreMedium {
public:
    explicit FileStore(std::string path) : path_(std::move(path)) {}

    // Opens only a regular file, and without blocking, so that a FIFO or a device at
    // the path is never waited on; never reads more than a store may hold.
    ReadStatus read(std::string& bytes, std::string& reason) override {
        const std::optional<std::string> target = followLinks(path_, reason);
        if (!target) return ReadStatus::NotAFile;
        Found found = whatIsAt(*target);
        switch (found.kind) {
        case Found::Nothing: seen_.forget(); return ReadStatus::Absent;
        case Found::Error: reason = std::strerror(found.error); return ReadStatus::Error;
        case Found::SomethingElse: reason = kindOf(found.info.st_mode); return ReadStatus::NotAFile;
        case Found::RegularFile: break;
        }
        int fd = ::open(target->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            reason = std::strerror(errno);
            return errno == ENOENT ? ReadStatus::Absent : ReadStatus::Error;
        }
        ReadStatus status = readOpen(fd, bytes, reason);
        ::close(fd);
        return status;
    }

    bool writeDurably(const std::string& bytes, std::string& reason) override {
        return writeMerged([&bytes](const std::optional<std::string>&) { return bytes; }, reason);
    }

    // The path is looked at afresh at each write, its links followed under the same
    // rule as at start. Inside the folder, the file is named by the folder's own
    // descriptor: a link put in its place meanwhile is replaced, never written through.
    bool writeMerged(const Merge& merge, std::string& reason) override {
        std::string refusal;
        const std::optional<std::string> target = followLinks(path_, refusal);
        if (!target) return fail(reason, "it is " + refusal + " now");
        const std::string folderPath = folderOf(*target), name = nameOf(*target);
        makeFolders(folderPath);
        int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return fail(reason, systemReason("opening its folder", errno));
        bool written = false;
        {
            FolderLock lock(folder);
            if (lock.timedOut()) {
                reason = "another program holds its folder locked";
            } else {
                written = writeIn(folder, name, *target, merge, reason);
            }
        }
        ::close(folder);
        return written;
    }

    std::string setAside(std::string& reason) override {
        const std::optional<std::string> target = followLinks(path_, reason);
        if (!target) return {};
        Found found = whatIsAt(*target);
        if (found.kind != Found::RegularFile) {
            reason = found.kind == Found::SomethingElse ? kindOf(found.info.st_mode) : std::strerror(found.error);
            return {};
        }
        std::string aside = *target + ".corrupt";
        for (int n = 2; whatIsAt(aside).kind != Found::Nothing; ++n) aside = *target + ".corrupt-" + std::to_string(n);
        if (::rename(target->c_str(), aside.c_str()) != 0) {
            reason = systemReason(("renaming it to " + aside).c_str(), errno);
            return {};
        }
        syncFolder(folderOf(*target));
        return aside;
    }

    bool changedElsewhere() override {
        std::string refusal;
        const std::optional<std::string> target = followLinks(path_, refusal);
        if (!target) return false;
        Found found = whatIsAt(*target);
        return found.kind == Found::RegularFile && !seen_.is(found.info);
    }

    std::string location() const override { return path_; }
    Writes writes() const override { return Writes::OnAThread; }

private:
    static bool fail(std::string& reason, std::string why) {
        reason = std::move(why);
        return false;
    }

    ReadStatus readOpen(int fd, std::string& bytes, std::string& reason) {
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            reason = std::strerror(errno);
            return ReadStatus::Error;
        }
        if (!S_ISREG(info.st_mode)) {
            reason = kindOf(info.st_mode);
            return ReadStatus::NotAFile;
        }
        const ReadEnd end = static_cast<size_t>(info.st_size) > kLargestStore ? ReadEnd::TooLarge : readAll(fd, bytes);
        if (end == ReadEnd::Failed) {
            reason = std::strerror(errno);
            return ReadStatus::Error;
        }
        if (end == ReadEnd::TooLarge) {
            bytes = {};
            reason = tooLargeReason(std::max<off_t>(info.st_size, kLargestStore + 1));
            return ReadStatus::TooLarge;
        }
        seen_.take(fd, info);
        if (frozen(info)) {
            reason = frozenReason(info);
            return ReadStatus::ReadOnly;
        }
        return ReadStatus::Ok;
    }

    // What is there now, for the merge: none when it cannot be read.
    std::optional<std::string> readNow(int folder, const std::string& name) {
        int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
        std::string bytes, reason;
        ReadStatus status = readOpen(fd, bytes, reason);
        ::close(fd);
        if (status != ReadStatus::Ok) return std::nullopt;
        return bytes;
    }

    bool writeIn(int folder, const std::string& name, const std::string& target, const Merge& merge, std::string& reason) {
        struct stat old {};
        const bool existed = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        if (!existed && errno != ENOENT) return fail(reason, systemReason("looking at it", errno));
        if (existed && S_ISLNK(old.st_mode)) return fail(reason, "it became a symbolic link during the write, not followed");
        if (existed && !S_ISREG(old.st_mode)) return fail(reason, "it is " + kindOf(old.st_mode) + " now");
        if (existed && frozen(old)) return fail(reason, "it is read-only now, " + frozenReason(old));
        if (!staleRemoved_) {
            removeStaleTemporaries(target);
            staleRemoved_ = true;
        }
        const std::string bytes = merge(readNow(folder, name));
        std::string temporary;
        int fd = -1;
        do {
            temporary = nameOf(temporaryFor(target));
            fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EEXIST);
        if (fd < 0) return fail(reason, systemReason("creating a new file beside it", errno));
        if (existed) takeOwnershipAndMode(fd, old);
        const char* failedStep = !writeAll(fd, bytes) ? "writing" : ::fsync(fd) != 0 ? "syncing to the disk" : nullptr;
        int error = errno;
        SeenFile replacement;
        if (struct stat written {}; !failedStep && ::fstat(fd, &written) == 0) replacement.take(fd, written);
        if (::close(fd) != 0 && !failedStep) {
            failedStep = "closing";
            error = errno;
        }
        if (!failedStep && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
            failedStep = "renaming the new file over it";
            error = errno;
        }
        if (failedStep) {
            ::unlinkat(folder, temporary.c_str(), 0);
            return fail(reason, systemReason(failedStep, error));
        }
        seen_ = std::move(replacement);
        if (::fsync(folder) != 0) return fail(reason, systemReason("syncing its folder", errno));
        return true;
    }

    std::string path_;
    SeenFile seen_;  // the file this copy last read or wrote
    bool staleRemoved_ = false;
};

// The home folder from the user database.
std::optional<std::string> databaseHome() {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    passwd entry {};
    passwd* found = nullptr;
    int error = 0;
    // ERANGE means the entry did not fit. From 4096 bytes the buffer doubles at most eight times,
    // to 1048576; if that is still too small, error stays ERANGE and no home is returned.
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kLargestUserEntry) {
        buffer.resize(buffer.size() * 2);
    }
    // An error of 0 with found null means the user has no entry. pw_dir points into buffer, so it
    // is copied out before the buffer goes.
    if (error != 0 || !found || !found->pw_dir) return std::nullopt;
    return std::string(found->pw_dir);
}

}  // namespace

std::unique_ptr<engine::StoreMedium> openFileStore(const std::string& path) {
    return std::make_unique<FileStore>(path);
}

// Relative or empty variables are passed over, so the store's place does not depend on the current
// folder. XDG_DATA_HOME=/data gives /data/noughts/store.txt; failing that, HOME=/home/u gives
// /home/u/.local/share/noughts/store.txt.
std::optional<std::string> defaultStorePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/noughts/store.txt";
    const char* variable = std::getenv("HOME");
    std::optional<std::string> home = variable && *variable == '/' ? std::optional(std::string(variable)) : databaseHome();
    if (!home || !home->starts_with('/')) return std::nullopt;
    return *home + "/.local/share/noughts/store.txt";
}

}  // namespace posix
