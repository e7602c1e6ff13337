// The resource folder's lookup: the program's folder, then each candidate in turn.
#include "hosts/posix/resource_root.h"

#include <filesystem>
#include <system_error>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// Under node the program is its JavaScript file; the folder holding it.
EM_JS(char*, noughts_script_folder, (), {
    return allocateUTF8(typeof __dirname == "string" ? __dirname : "");
});
#endif

namespace fs = std::filesystem;

namespace posix {
namespace {

// The error_code overload keeps a missing or unreadable path from throwing: it simply counts as
// not a folder.
bool holdsResources(const fs::path& folder) {
    std::error_code ignored;
    return fs::is_directory(folder, ignored);
}

}  // namespace

namespace {
// Built on first use, so setting or reading it during static initialisation is fine; empty until
// setResourceFolder runs.
std::string& chosenFolder() {
    static std::string folder;
    return folder;
}
}  // namespace

void setResourceFolder(std::string folder) { chosenFolder() = std::move(folder); }

const std::string& resourceFolder() { return chosenFolder(); }

std::string programFolder() {
#ifdef __EMSCRIPTEN__
    // The script's string is allocated on the C heap, so it is copied before being freed here.
    char* folder = noughts_script_folder();
    std::string result = folder;
    std::free(folder);
    return result;
#else
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    // An empty result leaves findResourceRoot with no candidates unless a folder was named.
    return error ? std::string() : program.parent_path().string();
#endif
}

ResourceSearch findResourceRoot(const std::string& named, const std::string& programDir) {
    ResourceSearch search;
    std::vector<fs::path> candidates;
    if (!named.empty()) {
        candidates.emplace_back(named);
    } else if (!programDir.empty()) {
        candidates.push_back(fs::path(programDir) / "resources");
        // Folds ".." textually, without touching the disk: /usr/games joined with
        // ../share/games/noughts becomes /usr/share/games/noughts, which also reads better in
        // describeMissing's message.
        candidates.push_back((fs::path(programDir) / NOUGHTS_INSTALLED_RESOURCES).lexically_normal());
    }
    for (const fs::path& folder : candidates) {
        // Recorded before the test, so tried also holds the folder that was found, as its last
        // entry.
        search.tried.push_back(folder.string());
        if (holdsResources(folder)) {
            search.found = folder.string();
            break;
        }
    }
    return search;
}

std::string describeMissing(const ResourceSearch& search) {
    std::string tried;
    for (const std::string& folder : search.tried) tried += (tried.empty() ? "" : ", ") + folder;
    // Still empty only when neither a named folder nor a program folder was given.
    if (tried.empty()) tried = "none: the program's own folder is unknown";
    return "no resource folder found (tried " + tried + "); name one with --resources DIR";
}

}  // namespace posix
