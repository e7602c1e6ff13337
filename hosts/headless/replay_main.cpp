// The replay program: runs a script on the headless host and prints its trace.
#include <cstdio>
#include <string>

#include "hosts/headless/replay.h"

#ifdef NOUGHTS_HAVE_JVM
#include "hosts/jvm/embedded_jvm.h"
#endif

namespace headless {
namespace {

constexpr int kBadUsage = 2;

int usage() {
    std::fprintf(stderr, "usage: noughts replay SCRIPT [--store FILE] [--java-classpath DIR]\n");
    return kBadUsage;
}

bool startJvm(const std::string& classPath) {
#ifdef NOUGHTS_HAVE_JVM
    std::string error;
    if (hosts::jvm::startEmbeddedJvm(classPath, error)) return true;
    std::fprintf(stderr, "noughts: no Java VM (%s); the activity bridge does nothing\n", error.c_str());
    return false;
#else
    (void)classPath;
    std::fprintf(stderr, "noughts: this build has no Java support; the activity bridge does nothing\n");
    return false;
#endif
}

}  // namespace

int replayMain(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string scriptPath = argv[2], storeFile, classPath;
    for (int i = 3; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        if (option == "--store") {
            storeFile = argv[++i];
        } else if (option == "--java-classpath") {
            classPath = argv[++i];
        } else {
            return usage();
        }
    }
    std::string error;
    auto script = readScriptFile(scriptPath, error);
    if (!script) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kBadUsage;
    }
    if (!classPath.empty()) startJvm(classPath);  // without a VM every lookup fails, as on a bare device
    // Line by line, so that what the Java side prints lands between the right trace lines.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    options.screen = script->screen;
    options.storeFile = storeFile;
    options.onTrace = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    HeadlessHost host(std::move(options));
    if (!host.start()) {
        std::fprintf(stderr, "noughts: the application did not start\n");
        return 1;
    }
    runScript(*script, host);
    std::fflush(stdout);
    return 0;
}

}  // namespace headless
