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
#include <fstream>
#include <istream>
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

// Reads a script one command at a time, so that a long script is never held whole.
// A `screen` line is taken in passing and kept in screen().
class ScriptReader {
public:
    explicit ScriptReader(std::istream& in);
    // The next command; false at the end, or on a bad line (error() then names it).
    bool next(Command& command);
    const std::string& error() const { return error_; }
    engine::Size screen() const { return screen_; }

private:
    bool readScreen(const std::vector<std::string>& words);
    bool fail(const std::string& why);

    std::istream& in_;
    engine::Size screen_{768, 1024};
    std::string error_;
    int lineNumber_ = 0;
    bool seenCommand_ = false;
};

// On a bad line: nullopt, and error names the line ("line 3: ...").
std::optional<Script> parseScript(std::istream& in, std::string& error);
std::optional<Script> parseScript(const std::string& text, std::string& error);

// Opens a script file; on failure nullopt, and error is the message to print
// ("noughts: cannot read PATH", or "noughts: PATH is a folder, not a script").
std::optional<std::ifstream> openScriptFile(const std::string& path, std::string& error);

// Reads and parses a script file; on failure nullopt, and error is the message to
// print (as openScriptFile's, or "PATH: line 3: ...").
std::optional<Script> readScriptFile(const std::string& path, std::string& error);

// Runs commands in order on a started host.
void runCommand(const Command& command, HeadlessHost& host);
void runScript(const Script& script, HeadlessHost& host);

// The replay program: `replay SCRIPT [--exact] [--store FILE] [--java-classpath DIR]`,
// trace on stdout as it is made. A script that is a regular file is checked whole
// before it runs; one read from a pipe runs as it is read, up to a bad line.
// Returns the exit status (2 for a bad script or bad arguments).
int replayMain(int argc, char** argv);

}  // namespace headless
