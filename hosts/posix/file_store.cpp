#include "hosts/posix/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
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

// The path with the symbolic links at its end followed, relative ones from the
// link's own folder; a link to a missing file gives that file, which a write creates.
std::string followLinks(std::string path) {
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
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

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool readAll(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Creates the folder and its missing parents.
void makeFolders(const std::string& folder) {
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
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc() || end == name.data() || *end != '-' || pid <= 0) continue;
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

class FileStore final : public engine::StoreMedium {
public:
    explicit FileStore(std::string path) : path_(std::move(path)) {}

    // Opens only a regular file, and without blocking, so that a FIFO or a device at
    // the path is never waited on.
    ReadStatus read(std::string& bytes, std::string& reason) override {
        const std::string target = followLinks(path_);
        Found found = whatIsAt(target);
        switch (found.kind) {
        case Found::Nothing: return ReadStatus::Absent;
        case Found::Error: reason = std::strerror(found.error); return ReadStatus::Error;
        case Found::SomethingElse: reason = kindOf(found.info.st_mode); return ReadStatus::NotAFile;
        case Found::RegularFile: break;
        }
        int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            reason = std::strerror(errno);
            return errno == ENOENT ? ReadStatus::Absent : ReadStatus::Error;
        }
        struct stat info {};
        ReadStatus status = ReadStatus::Error;
        if (::fstat(fd, &info) != 0) {
            reason = std::strerror(errno);
        } else if (!S_ISREG(info.st_mode)) {
            reason = kindOf(info.st_mode);
            status = ReadStatus::NotAFile;
        } else if (!readAll(fd, bytes)) {
            reason = std::strerror(errno);
        } else if (frozen(info)) {
            reason = frozenReason(info);
            status = ReadStatus::ReadOnly;
        } else {
            status = ReadStatus::Ok;
        }
        ::close(fd);
        return status;
    }

    bool writeDurably(const std::string& bytes, std::string& reason) override {
        const std::string target = followLinks(path_);
        const Found old = whatIsAt(target);
        if (old.kind == Found::Error) return fail(reason, systemReason("looking at it", old.error));
        if (old.kind == Found::SomethingElse) return fail(reason, "it is " + kindOf(old.info.st_mode) + " now");
        if (old.kind == Found::RegularFile && frozen(old.info)) return fail(reason, "it is read-only now, " + frozenReason(old.info));
        const std::string folder = folderOf(target);
        makeFolders(folder);
        if (!staleRemoved_) {
            removeStaleTemporaries(target);
            staleRemoved_ = true;
        }
        const std::string temporary = temporaryFor(target);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return fail(reason, systemReason("creating a new file beside it", errno));
        if (old.kind == Found::RegularFile) takeOwnershipAndMode(fd, old.info);
        const char* failedStep = !writeAll(fd, bytes) ? "writing" : ::fsync(fd) != 0 ? "syncing to the disk" : nullptr;
        int error = errno;
        if (::close(fd) != 0 && !failedStep) {
            failedStep = "closing";
            error = errno;
        }
        if (!failedStep && ::rename(temporary.c_str(), target.c_str()) != 0) {
            failedStep = "renaming the new file over it";
            error = errno;
        }
        if (failedStep) {
            ::unlink(temporary.c_str());
            return fail(reason, systemReason(failedStep, error));
        }
        if (!syncFolder(folder)) return fail(reason, systemReason("syncing its folder", errno));
        return true;
    }

    std::string setAside(std::string& reason) override {
        const std::string target = followLinks(path_);
        Found found = whatIsAt(target);
        if (found.kind != Found::RegularFile) {
            reason = found.kind == Found::SomethingElse ? kindOf(found.info.st_mode) : std::strerror(found.error);
            return {};
        }
        std::string aside = target + ".corrupt";
        for (int n = 2; whatIsAt(aside).kind != Found::Nothing; ++n) aside = target + ".corrupt-" + std::to_string(n);
        if (::rename(target.c_str(), aside.c_str()) != 0) {
            reason = systemReason(("renaming it to " + aside).c_str(), errno);
            return {};
        }
        syncFolder(folderOf(target));
        return aside;
    }

    std::string location() const override { return path_; }
    bool slowToWrite() const override { return true; }

private:
    static bool fail(std::string& reason, std::string why) {
        reason = std::move(why);
        return false;
    }

    std::string path_;
    bool staleRemoved_ = false;
};

// The home folder from the user database.
std::optional<std::string> databaseHome() {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    passwd entry {};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kLargestUserEntry) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || !found || !found->pw_dir) return std::nullopt;
    return std::string(found->pw_dir);
}

}  // namespace

std::unique_ptr<engine::StoreMedium> openFileStore(const std::string& path) {
    return std::make_unique<FileStore>(path);
}

std::optional<std::string> defaultStorePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/noughts/store.txt";
    const char* variable = std::getenv("HOME");
    std::optional<std::string> home = variable && *variable == '/' ? std::optional(std::string(variable)) : databaseHome();
    if (!home || !home->starts_with('/')) return std::nullopt;
    return *home + "/.local/share/noughts/store.txt";
}

}  // namespace posix
