// The desktop host on SDL2. The noughts program hands it every command but the
// headless replay:
//   noughts [play] [--screen W H] [--store FILE] [--verbose]
//                                                   play in a window (default 600 x 800)
//   noughts replay SCRIPT --window [--store FILE]   a replay shown in real time, trace on stdout
//   noughts shot SCRIPT OUT.png [--store FILE]      a replay with no display; its last frame as PNG
//   noughts --help                                  the usage, on standard output
// With no display to play on, it says how to play and how to take screenshots.
#pragma once

#include <functional>
#include <string>

#include "engine/geometry.h"

namespace desktop {

int main(int argc, char** argv);

struct PlayOptions {
    engine::Size screen{600, 800};  // the phone's screen: view pixels, the design's 3:4 shape
    std::string storeFile;          // empty: the per-user data folder
    int frames = 0;                 // stop after this many presented frames; 0: when the window closes
    bool verbose = false;           // the debug lines too, in the log on standard error
    std::function<void()> afterPresent;  // called after every presented frame; may be empty
};

// Plays in a window until it is closed; returns the exit status.
int play(const PlayOptions& options);

// A replay script in a window in real time, or its last frame as a PNG.
int replayInWindow(const std::string& scriptFile, const std::string& storeFile);
int shot(const std::string& scriptFile, const std::string& pngFile, const std::string& storeFile);

// Printed when there is no display to play on.
void explainNoDisplay();
// Printed when the window could not be opened, with SDL's reason: a GL driver that
// could not be loaded, or a window without an OpenGL ES 2 context, says so; a video driver chosen in SDL_VIDEODRIVER is named as the
// one that failed; with none chosen, there is no display to play on.
void explainNoWindow(const char* reason);

}  // namespace desktop
