#include "hosts/posix/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace posix {
namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

class FileStore final : public engine::StoreMedium {
public:
    explicit FileStore(std::string path) : path_(std::move(path)) {}

    ReadStatus read(std::string& bytes) override {
        int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Absent : ReadStatus::Error;
        bytes.clear();
        char buffer[4096];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                ::close(fd);
                return ReadStatus::Error;
            }
            if (got == 0) break;
            bytes.append(buffer, static_cast<size_t>(got));
        }
        ::close(fd);
        return ReadStatus::Ok;
    }

    bool writeDurably(const std::string& bytes) override {
        std::string folder = folderOf(path_);
        makeFolders(folder);
        std::string temporary = path_ + ".new";
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        if (!ok || ::rename(temporary.c_str(), path_.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        return syncFolder(folder);
    }

    std::string setAside() override {
        std::string aside = path_ + ".corrupt";
        for (int n = 2; exists(aside); ++n) aside = path_ + ".corrupt-" + std::to_string(n);
        if (::rename(path_.c_str(), aside.c_str()) != 0) return {};
        syncFolder(folderOf(path_));
        return aside;
    }

private:
    std::string path_;
};

}  // namespace

std::unique_ptr<engine::StoreMedium> openFileStore(const std::string& path) { return std::make_unique<FileStore>(path); }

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
