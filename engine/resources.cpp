/*
 * Keeps the one installed asset reader and forwards resource requests to it. A reader that fails
 * each read stands in until the host installs one, and again after null is set, so assets() has an
 * object to return and callers need no null check.
 */
#include "engine/resources.h"

#include "engine/texture.h"

namespace engine {

bool AssetReader::pictureSize(std::string_view file, Size& size, std::string& problem) const {
    std::string bytes, reason;
    if (!read(file, bytes, reason)) {
        // With no reader installed, asking for a.png gives "cannot read picture a.png: no
        // resources are installed".
        problem = "cannot read picture " + reason;
        return false;
    }
    if (!readPngSize(bytes, size)) {
        problem = "picture " + std::string(file) + " is not a PNG";
        return false;
    }
    return true;
}

namespace {

class NoAssets final : public AssetReader {
public:
    bool read(std::string_view file, std::string&, std::string& problem) const override {
        problem = std::string(file) + ": no resources are installed";
        return false;
    }
    std::vector<std::string> list(std::string_view) const override { return {}; }
};

std::unique_ptr<AssetReader>& installed() {
    static std::unique_ptr<AssetReader> reader = std::make_unique<NoAssets>();
    return reader;
}

}  // namespace

void setAssetReader(std::unique_ptr<AssetReader> reader) {
    // The assignment destroys the previous reader, so a reference kept from assets() dangles
    // afterwards.
    installed() = reader ? std::move(reader) : std::make_unique<NoAssets>();
}

const AssetReader& assets() { return *installed(); }

bool readResource(std::string_view file, std::string& bytes) { return assets().read(file, bytes); }

bool readResource(std::string_view file, std::string& bytes, std::string& problem) {
    return assets().read(file, bytes, problem);
}

std::vector<std::string> listResources(std::string_view suffix) { return assets().list(suffix); }

}  // namespace engine
