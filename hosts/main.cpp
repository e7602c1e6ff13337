// The noughts program: `noughts replay SCRIPT ...` runs a script headless; anything
// else goes to the desktop host (a window, or a screenshot) when it is built in.
// Every command reads the resources from the folder found at start (or named with
// --resources DIR, else by $NOUGHTS_RESOURCES); --version and --help need none.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/replay.h"
#include "hosts/posix/resource_root.h"

#ifdef NOUGHTS_HAVE_DESKTOP
#include "hosts/desktop/desktop.h"
#endif

namespace {

constexpr int kBadUsage = 2, kNoResources = 1;
#ifdef NOUGHTS_HAVE_JVM
constexpr const char* kJavaOption = " [--java-classpath DIR]";
#else
constexpr const char* kJavaOption = "";
#endif

bool has(const std::vector<char*>& args, std::string_view word) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == word) return true;
    }
    return false;
}

// Takes "--resources DIR" out of the arguments; false when DIR is missing or empty.
bool takeResourcesOption(std::vector<char*>& args, std::string& folder) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (std::string_view(args[i]) != "--resources") continue;
        if (i + 1 >= args.size() || !*args[i + 1]) return false;
        folder = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        --i;
    }
    return true;
}

bool useResources(const std::string& named) {
    posix::ResourceSearch search = posix::findResourceRoot(named);
    if (search.found.empty()) {
        std::fprintf(stderr, "noughts: %s\n", posix::describeMissing(search).c_str());
        return false;
    }
    posix::setResourceFolder(search.found);
    return true;
}

int run(std::vector<char*>& args) {
    int argc = static_cast<int>(args.size());
    bool replay = argc > 1 && std::string_view(args[1]) == "replay";
    if (replay && !has(args, "--window")) return headless::replayMain(argc, args.data());
#ifdef NOUGHTS_HAVE_DESKTOP
    return desktop::main(argc, args.data());
#else
    std::fprintf(stderr, "usage: noughts replay SCRIPT [--exact] [--store FILE]%s [--resources DIR]\n"
                         "(this build has no desktop window)\n", kJavaOption);
    return kBadUsage;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string named;
    if (!takeResourcesOption(args, named)) {
        std::fprintf(stderr, "noughts: --resources takes a folder\n");
        return kBadUsage;
    }
    if (has(args, "--version")) {
        std::printf("noughts %s\n", NOUGHTS_VERSION);
        return 0;
    }
    if (const char* chosen = std::getenv("NOUGHTS_RESOURCES"); named.empty() && chosen) named = chosen;
    bool help = has(args, "--help") || has(args, "-h");
    if (!help && !useResources(named)) return kNoResources;
    return run(args);
}
