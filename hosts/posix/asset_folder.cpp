#include "hosts/posix/asset_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace posix {
namespace {

// A zero byte is refused because the system call would end the name there and open another file.
bool isPlainName(std::string_view file) {
    return !file.empty() && file != "." && file != ".." && file.find('/') == std::string_view::npos &&
           file.find('\0') == std::string_view::npos;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

std::string tooLarge() { return "larger than " + std::to_string(kMaxAssetBytes >> 20) + " MB, not read"; }

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

class AssetFolder final : public engine::AssetReader {
public:
    explicit AssetFolder(std::string folder) : folder_(std::move(folder)) {}

    bool read(std::string_view file, std::string& bytes, std::string& problem) const override {
        if (!isPlainName(file)) return refuse(file, "not a plain file name", problem);
        const std::string path = (folder_ / std::filesystem::path(file)).string();
        // The kind is checked before opening, so that nothing but a file is ever opened
        // (opening a FIFO would wait for a writer, a device might act), and again on
        // what was opened, in case the name changed in between; opening without
        // waiting keeps even that case from blocking.
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return refuse(file, std::strerror(errno), problem);
        if (!S_ISREG(status.st_mode)) return refuse(file, kindOf(status.st_mode), problem);
        Descriptor in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        if (in.fd < 0) return refuse(file, std::strerror(errno), problem);
        if (::fstat(in.fd, &status) != 0) return refuse(file, std::strerror(errno), problem);
        if (!S_ISREG(status.st_mode)) return refuse(file, kindOf(status.st_mode), problem);
        if (static_cast<std::uintmax_t>(status.st_size) > kMaxAssetBytes) return refuse(file, tooLarge(), problem);
        return readWhole(in.fd, file, bytes, problem);
    }

    std::vector<std::string> list(std::string_view suffix) const override {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end;
             entry.increment(error)) {
            std::string name = entry->path().filename().string();
            std::error_code kindError;
            if (name.ends_with(suffix) && entry->is_regular_file(kindError)) names.push_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    bool refuse(std::string_view file, const std::string& reason, std::string& problem) const {
        problem = folder_.string() + ": " + std::string(file) + ": " + reason;
        return false;
    }

    // Reads to the end, one byte past the cap at most: a file that grows while it is read
    // is held to the cap too.
    bool readWhole(int fd, std::string_view file, std::string& bytes, std::string& problem) const {
        bytes.clear();
        char chunk[1 << 16];
        for (;;) {
            ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, kMaxAssetBytes + 1 - bytes.size()));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return refuse(file, std::strerror(errno), problem);
            if (got == 0) return true;
            bytes.append(chunk, static_cast<size_t>(got));
            if (bytes.size() > kMaxAssetBytes) {
                bytes.clear();
                return refuse(file, tooLarge(), problem);
            }
        }
    }

    std::filesystem::path folder_;
};

}  // namespace

std::unique_ptr<engine::AssetReader> openAssetFolder(std::string folder) {
    return std::make_unique<AssetFolder>(std::move(folder));
}

}  // namespace posix
