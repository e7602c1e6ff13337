// The game's files (pictures, particle files, sounds, the font), named by plain file
// name and read through one asset reader that the host installs: a folder on the
// desktop, the packed files in a browser, the APK's assets on a phone. Nothing in the
// engine or the game opens a file by path.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// read() and list() may be called from several threads at once: a host may decode
// pictures in the background while the game runs.
class AssetReader {
public:
    virtual ~AssetReader() = default;
    // The whole file as bytes. False when there is no such file or it cannot be read,
    // with why in `problem`, for a message: where the reader looked, the file and the
    // system's reason.
    virtual bool read(std::string_view file, std::string& bytes, std::string& problem) const = 0;
    bool read(std::string_view file, std::string& bytes) const {
        std::string problem;
        return read(file, bytes, problem);
    }
    // The names of the files whose names end with the suffix (".png", say), sorted.
    virtual std::vector<std::string> list(std::string_view suffix) const = 0;
    // A picture's width and height in pixels; false, with why in `problem`, when there is
    // no such picture. By default from the file's own header (a PNG's); a reader whose
    // pictures arrive later (a page streaming them) knows their sizes ahead.
    virtual bool pictureSize(std::string_view file, Size& size, std::string& problem) const;
};

// Replaces the reader; null installs one that holds no file.
void setAssetReader(std::unique_ptr<AssetReader> reader);
const AssetReader& assets();

// The whole file as bytes through the installed reader; false when it cannot be read,
// with the reader's reason in `problem`.
bool readResource(std::string_view file, std::string& bytes);
bool readResource(std::string_view file, std::string& bytes, std::string& problem);
// The files of the installed reader whose names end with the suffix, sorted.
std::vector<std::string> listResources(std::string_view suffix);

}  // namespace engine
