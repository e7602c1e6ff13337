#include "engine/resources.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {
std::string& root() {
    static std::string value = "resources";
    return value;
}
}  // namespace

void setResourceRoot(std::string newRoot) { root() = std::move(newRoot); }
const std::string& resourceRoot() { return root(); }

std::string resourcePath(std::string_view file) {
    if (root().empty()) return std::string(file);
    return root() + "/" + std::string(file);
}

bool readResource(std::string_view file, std::string& bytes) {
    std::ifstream in(resourcePath(file), std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

}  // namespace engine
