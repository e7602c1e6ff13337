#include "hosts/posix/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace posix {
namespace {

constexpr int kMostLinksFollowed = 40;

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

enum class Found { Nothing, RegularFile, SomethingElse };

Found whatIsAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? Found::Nothing : Found::SomethingElse;
    }
    return S_ISREG(info.st_mode) ? Found::RegularFile : Found::SomethingElse;
}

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

class FileStore final : public engine::StoreMedium {
public:
    explicit FileStore(std::string path) : path_(std::move(path)) {}

    // Opens only a regular file, and without blocking, so that a FIFO or a device at
    // the path is never waited on.
    ReadStatus read(std::string& bytes) override {
        const std::string target = followLinks(path_);
        switch (whatIsAt(target)) {
        case Found::Nothing: return ReadStatus::Absent;
        case Found::SomethingElse: return ReadStatus::NotAFile;
        case Found::RegularFile: break;
        }
        int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? ReadStatus::Absent : ReadStatus::Error;
        struct stat info {};
        ReadStatus status = ReadStatus::NotAFile;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            status = readAll(fd, bytes) ? ReadStatus::Ok : ReadStatus::Error;
        }
        ::close(fd);
        return status;
    }

    bool writeDurably(const std::string& bytes) override {
        const std::string target = followLinks(path_);
        if (whatIsAt(target) == Found::SomethingElse) return false;
        const std::string folder = folderOf(target);
        makeFolders(folder);
        if (!staleRemoved_) {
            removeStaleTemporaries(target);
            staleRemoved_ = true;
        }
        const std::string temporary = temporaryFor(target);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        return syncFolder(folder);
    }

    std::string setAside() override {
        const std::string target = followLinks(path_);
        if (whatIsAt(target) != Found::RegularFile) return {};
        std::string aside = target + ".corrupt";
        for (int n = 2; whatIsAt(aside) != Found::Nothing; ++n) aside = target + ".corrupt-" + std::to_string(n);
        if (::rename(target.c_str(), aside.c_str()) != 0) return {};
        syncFolder(folderOf(target));
        return aside;
    }

    std::string location() const override { return path_; }
    bool slowToWrite() const override { return true; }

private:
    std::string path_;
    bool staleRemoved_ = false;
};

}  // namespace

std::unique_ptr<engine::StoreMedium> openFileStore(const std::string& path) {
    return std::make_unique<FileStore>(path);
}

std::string defaultStorePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/noughts/store.txt";
}

}  // namespace posix
