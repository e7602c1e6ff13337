/*
 * Serves the files of one folder as the game's assets, going to the disk on each call: a read
 * checks the name before joining it to the folder, and a listing filters by suffix.
 */
#include "hosts/posix/asset_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace posix {
namespace {

// A zero byte is refused because the system call would end the name there and open another file.
bool isPlainName(std::string_view file) {
    return !file.empty() && file != "." && file != ".." && file.find('/') == std::string_view::npos &&
           file.find('\0') == std::string_view::npos;
}

class AssetFolder final : public engine::AssetReader {
public:
    explicit AssetFolder(std::string folder) : folder_(std::move(folder)) {}

    bool read(std::string_view file, std::string& bytes) const override {
        if (!isPlainName(file)) return false;
        std::ifstream in(folder_ / std::filesystem::path(file), std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }

    std::vector<std::string> list(std::string_view suffix) const override {
        std::vector<std::string> names;
        std::error_code error;
        // A folder that cannot be opened gives an empty list.
        for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
            std::string name = entry.path().filename().string();
            if (name.ends_with(suffix) && entry.is_regular_file(error)) names.push_back(std::move(name));
        }
        // Directory order is unspecified; sorting gives callers a stable one.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path folder_;
};

}  // namespace

std::unique_ptr<engine::AssetReader> openAssetFolder(std::string folder) {
    return std::make_unique<AssetFolder>(std::move(folder));
}

}  // namespace posix
