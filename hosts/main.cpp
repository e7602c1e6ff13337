// The noughts program: `noughts replay SCRIPT ...` runs a script headless; anything
// else goes to the desktop host (a window, or a screenshot) when it is built in.
#include <cstdio>
#include <string>

#include "hosts/headless/replay.h"

#ifdef NOUGHTS_HAVE_DESKTOP
#include "hosts/desktop/desktop.h"
#endif

namespace {

bool wantsWindow(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--window") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool replay = argc > 1 && std::string(argv[1]) == "replay";
    if (replay && !wantsWindow(argc, argv)) return headless::replayMain(argc, argv);
#ifdef NOUGHTS_HAVE_DESKTOP
    return desktop::main(argc, argv);
#else
    std::fprintf(stderr, "usage: noughts replay SCRIPT [--exact] [--store FILE] [--java-classpath DIR]\n"
                         "(this build has no desktop window)\n");
    return 2;
#endif
}
