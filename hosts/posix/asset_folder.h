// The asset reader over one folder of files: the game's files, named by plain file
// name, are the regular files directly in the folder (a symbolic link counts as what it
// points to). A name that would leave the folder (a path, "." or "..") names no asset.
// Anything else at a file's name (a folder, a FIFO, a device) is refused without being
// read or waited on, and so is a file larger than kMaxAssetBytes; every refusal says
// the folder, the file and the system's reason.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/resources.h"

namespace posix {

// Far above the game's largest file (its font, under a megabyte).
constexpr size_t kMaxAssetBytes = size_t{32} << 20;

std::unique_ptr<engine::AssetReader> openAssetFolder(std::string folder);

}  // namespace posix
