// The replay program: runs a script on the headless host and prints its trace.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store.h"
#include "hosts/headless/replay.h"

#ifdef NOUGHTS_HAVE_JVM
#include "hosts/jvm/embedded_jvm.h"
#endif

namespace headless {
namespace {

constexpr int kBadUsage = 2;
#ifdef NOUGHTS_HAVE_JVM
constexpr const char* kJavaOption = " [--java-classpath DIR]";
#else
constexpr const char* kJavaOption = "";
#endif

int usage(const char* problem = nullptr) {
    if (problem) std::fprintf(stderr, "noughts: %s\n", problem);
    std::fprintf(stderr, "usage: noughts replay SCRIPT [--exact] [--store FILE]%s [--resources DIR]\n", kJavaOption);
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

// A script in a regular file is read through once before it runs, so that a bad line
// anywhere stops the replay before it starts; a pipe can only be read once.
bool checkWhole(const std::string& path, std::ifstream& in, std::string& error) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return true;
    ScriptReader reader(in);
    for (Command command; reader.next(command);) {
    }
    if (!reader.error().empty()) {
        error = path + ": " + reader.error();
        return false;
    }
    in.clear();
    in.seekg(0);
    return true;
}

}  // namespace

int replayMain(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string scriptPath = argv[2], storeFile, classPath;
    bool exact = false;
    for (int i = 3; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--exact") {
            exact = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        if (option == "--store") {
            storeFile = argv[++i];
            if (storeFile.empty()) return usage("--store takes a file");
        } else if (option == "--java-classpath") {
            classPath = argv[++i];
        } else {
            return usage();
        }
    }
    std::string error;
    auto in = openScriptFile(scriptPath, error);
    if (!in || !checkWhole(scriptPath, *in, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kBadUsage;
    }
    ScriptReader reader(*in);
    Command command;
    bool more = reader.next(command);  // takes the screen line, if there is one
    if (!classPath.empty()) startJvm(classPath);  // without a VM every lookup fails, as on a bare device
    // Line by line, so that what the Java side prints lands between the right trace lines.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    options.screen = reader.screen();
    options.storeFile = storeFile;
    options.exactNumbers = exact;
    options.keepTrace = false;
    options.onTrace = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    HeadlessHost host(std::move(options));
    if (!host.start()) {
        std::fprintf(stderr, "noughts: the application did not start\n");
        return 1;
    }
    for (; more; more = reader.next(command)) runCommand(command, host);
    bool saved = engine::store().close();  // says so in the trace when the counters could not be saved
    std::fflush(stdout);
    if (!reader.error().empty()) {
        std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), reader.error().c_str());
        return kBadUsage;
    }
    return saved ? 0 : 1;
}

}  // namespace headless
