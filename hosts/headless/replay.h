// Replay scripts: one command a line, '#' starts a comment, blank lines are ignored.
//   screen W H        device pixels (first command only; default 768 1024)
//   random V ...      raw 32-bit values for the game's random draws
//   tap X Y           a touch that begins and ends at a view point (pixels, origin top left)
//   down X Y | move X Y | up X Y    the three phases on their own
//   tapd X Y          a tap at a design point (origin bottom left)
//   key back | key CODE             a key pressed and released
//   wait S            advance S seconds of virtual time, frame by frame
//   background | foreground
//   dump              the running scene's visible nodes;  store   the store's contents
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "hosts/headless/headless_host.h"

namespace headless {

struct Command {
    enum class Kind { Random, Tap, Down, Move, Up, TapDesign, Key, Wait, Background, Foreground, Dump, Store };
    Kind kind;
    engine::Vec2 point;
    double seconds = 0;
    int keyCode = 0;
    std::vector<std::uint32_t> values;
    int line = 0;
};

struct Script {
    engine::Size screen{768, 1024};
    std::vector<Command> commands;
};

// On a bad line: nullopt, and error names the line ("line 3: ...").
std::optional<Script> parseScript(const std::string& text, std::string& error);

// Reads and parses a script file; on failure nullopt, and error is the message to
// print ("noughts: cannot read PATH", or "PATH: line 3: ...").
std::optional<Script> readScriptFile(const std::string& path, std::string& error);

// Runs the commands in order on a started host.
void runScript(const Script& script, HeadlessHost& host);

// The replay program: `replay SCRIPT [--store FILE] [--java-classpath DIR]`, trace on stdout.
// Returns the exit status (2 for a bad script or bad arguments).
int replayMain(int argc, char** argv);

}  // namespace headless
