// The asset reader over one folder of files: the game's files, named by plain file
// name, are the regular files directly in the folder. A name that would leave the
// folder (a path, "." or "..") names no asset.
#pragma once

#include <memory>
#include <string>

#include "engine/resources.h"

namespace posix {

std::unique_ptr<engine::AssetReader> openAssetFolder(std::string folder);

}  // namespace posix
