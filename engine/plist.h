// A small reader for plist-style XML dictionaries: <dict> of <key> followed by
// <real>, <integer>, <string>, <true/> or <false/>. Nested containers are not read.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

using PlistDict = std::map<std::string, std::string>;  // booleans read as "true" / "false"

// Null when the text is not such a dictionary.
std::optional<PlistDict> parsePlistDict(const std::string& xml);

}  // namespace engine
