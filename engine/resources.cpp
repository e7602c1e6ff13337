#include "engine/resources.h"

#include "engine/texture.h"

namespace engine {

bool AssetReader::pictureSize(std::string_view file, Size& size) const {
    std::string bytes;
    return read(file, bytes) && readPngSize(bytes, size);
}

namespace {

class NoAssets final : public AssetReader {
public:
    bool read(std::string_view, std::string&) const override { return false; }
    std::vector<std::string> list(std::string_view) const override { return {}; }
};

std::unique_ptr<AssetReader>& installed() {
    static std::unique_ptr<AssetReader> reader = std::make_unique<NoAssets>();
    return reader;
}

}  // namespace

void setAssetReader(std::unique_ptr<AssetReader> reader) {
    installed() = reader ? std::move(reader) : std::make_unique<NoAssets>();
}

const AssetReader& assets() { return *installed(); }

bool readResource(std::string_view file, std::string& bytes) { return assets().read(file, bytes); }

std::vector<std::string> listResources(std::string_view suffix) { return assets().list(suffix); }

}  // namespace engine
