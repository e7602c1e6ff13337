// Where assets are found: every file the game names is looked up under one root folder.
#pragma once

#include <string>
#include <string_view>

namespace engine {

void setResourceRoot(std::string root);
const std::string& resourceRoot();

// The full path of an asset named by file name.
std::string resourcePath(std::string_view file);

// The whole file as bytes; false when it cannot be read.
bool readResource(std::string_view file, std::string& bytes);

}  // namespace engine
