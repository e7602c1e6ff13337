/*
 * Reads a text script with one command per line and plays it on a HeadlessHost. ScriptReader
 * strips comments, checks each line's words and fills a Command, and its first error, which names
 * the line, stops it for good. parseScript() collects a whole script or nothing, so a bad line is
 * found before runScript() touches the host. Callers can instead pair the reader with runCommand()
 * to go command by command.
 */
#include "hosts/headless/replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>

namespace headless {
namespace {

using Kind = Command::Kind;

struct Shape {
    Kind kind;
    int numbers;  // how many numeric arguments; -1: one or more
};

// "key" and "screen" are absent because they are handled apart: key also accepts a word, and
// screen sets the reader's size without producing a Command.
const std::map<std::string, Shape>& commandShapes() {
    static const std::map<std::string, Shape> shapes = {
        {"random", {Kind::Random, -1}},  {"tap", {Kind::Tap, 2}},       {"down", {Kind::Down, 2}},
        {"move", {Kind::Move, 2}},       {"up", {Kind::Up, 2}},         {"tapd", {Kind::TapDesign, 2}},
        {"wait", {Kind::Wait, 1}},       {"background", {Kind::Background, 0}},
        {"foreground", {Kind::Foreground, 0}}, {"dump", {Kind::Dump, 0}}, {"store", {Kind::Store, 0}},
    };
    return shapes;
}

// Points, in view or design pixels, lie within this far of the origin.
constexpr double kLargestCoordinate = 100000;
// A bad line's message quotes at most this much of a word.
constexpr size_t kLongestQuote = 80;

std::string quoted(const std::string& word) {
    if (word.size() <= kLongestQuote) return "'" + word + "'";
    return "'" + word.substr(0, kLongestQuote) + "...'";
}

// A plain decimal: an optional sign, digits with at most one point, an optional
// exponent. No "nan", "inf", hexadecimal or spaces; the value must be finite.
bool isPlainDecimal(const std::string& word) {
    // The index walks over sign, digits and exponent, and the word is good only if that reaches
    // its end. ".5", "5." and "-1e3" pass; ".", "1e" and "1.2.3" do not.
    size_t i = (!word.empty() && (word[0] == '-' || word[0] == '+')) ? 1 : 0;
    size_t digits = 0;
    bool point = false;
    for (; i < word.size(); ++i) {
        char c = word[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
        size_t exponentDigits = 0;
        for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == word.size();
}

// The C++ libraries do not all convert floating text with from_chars; a stream in the
// classic locale converts the same way everywhere, whatever the process's locale.
bool parseNumber(const std::string& word, double& value) {
    if (!isPlainDecimal(word)) return false;
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    in >> value;
    // The pattern has already covered the whole word, so no leftover text is checked for. A value
    // such as 1e999 fits the pattern but overflows, which sets the fail bit.
    return !in.fail() && std::isfinite(value);
}

bool parseUnsigned32(const std::string& word, std::uint32_t& value) {
    // For an unsigned type from_chars takes no sign or leading space and reports overflow, so "-1"
    // and "4294967296" fail; comparing the end refuses "12x".
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

std::vector<std::string> words(const std::string& line) {
    // A '#' starts a comment even inside a word: "tap 1 2#x" reads as "tap 1 2". Without one,
    // find() returns npos and the whole line is kept.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> list;
    for (std::string w; in >> w;) list.push_back(w);
    return list;
}

// Fills the command from its words; returns an error text, empty when the line is good.
std::string parseCommand(const std::vector<std::string>& w, Command& command) {
    if (w[0] == "key") {
        command.kind = Kind::Key;
        if (w.size() != 2) return "key takes one argument: back or a key code";
        if (w[1] == "back") {
            command.keyCode = 6;
            return {};
        }
        double code = 0;
        // The range is tested before the cast, because converting a double that int cannot hold is
        // undefined. The last comparison refuses fractions: 4.5 fails, 4.0 passes.
        if (!parseNumber(w[1], code) || code < 0 || code > 100000 || code != static_cast<int>(code)) {
            return "bad key code " + quoted(w[1]);
        }
        command.keyCode = static_cast<int>(code);
        return {};
    }
    auto shape = commandShapes().find(w[0]);
    if (shape == commandShapes().end()) return "unknown command " + quoted(w[0]);
    command.kind = shape->second.kind;
    size_t given = w.size() - 1;
    // A count of -1 skips this test, so random checks its own arguments below. For the others it
    // guarantees that the numbers read later exist.
    if (shape->second.numbers >= 0 && given != static_cast<size_t>(shape->second.numbers)) {
        return w[0] + " takes " + std::to_string(shape->second.numbers) + " argument(s)";
    }
    if (command.kind == Kind::Random) {
        if (given == 0) return "random takes one or more values";
        for (size_t i = 1; i < w.size(); ++i) {
            // Parsed as integers, unlike other arguments, so every 32-bit value stays exact and
            // "1e3" or "7.0" is refused.
            std::uint32_t value = 0;
            if (!parseUnsigned32(w[i], value)) return "bad random value " + quoted(w[i]) + " (0 to 4294967295)";
            command.values.push_back(value);
        }
        return {};
    }
    std::vector<double> numbers;
    for (size_t i = 1; i < w.size(); ++i) {
        double value = 0;
        if (!parseNumber(w[i], value)) return "bad number " + quoted(w[i]);
        numbers.push_back(value);
    }
    if (command.kind == Kind::Wait) {
        // At 1/60 s a frame, the upper limit comes to 600 million frames.
        if (numbers[0] < 0 || numbers[0] > 1e7) return "wait takes seconds from 0 to 10000000";
        command.seconds = numbers[0];
    } else if (numbers.size() == 2) {
        // Two numbers always mean a point here; commands without arguments skip both branches. The
        // limit is tested on the doubles, before they are narrowed to float.
        if (std::fabs(numbers[0]) > kLargestCoordinate || std::fabs(numbers[1]) > kLargestCoordinate) {
            return "a point's coordinates lie from -100000 to 100000";
        }
        command.point = {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
    }
    return {};
}

}  // namespace

ScriptReader::ScriptReader(std::istream& in) : in_(in) {}

// Returns false both at the end of the script and on an error, so callers must look at error() to
// tell them apart. Once an error is set, later calls read nothing more.
bool ScriptReader::next(Command& command) {
    for (std::string line; error_.empty() && std::getline(in_, line);) {
        ++lineNumber_;
        auto w = words(line);
        if (w.empty()) continue;
        if (w[0] == "screen") {
            if (!readScreen(w)) return false;
            continue;
        }
        seenCommand_ = true;
        // Starts from a fresh Command because random appends to its values, and the caller may
        // pass the same object for each line.
        command = Command{};
        command.line = lineNumber_;
        if (std::string why = parseCommand(w, command); !why.empty()) return fail(why);
        return true;
    }
    // getline stops the same way at the end and on a failed read; bad() singles out the failed
    // read, so a script cut short is not taken for a complete one.
    if (error_.empty() && in_.bad()) error_ = "cannot read the script";
    return false;
}

bool ScriptReader::readScreen(const std::vector<std::string>& w) {
    double width = 0, height = 0;
    if (seenCommand_) return fail("screen must be the first command");
    // The word count is tested first, so w[1] and w[2] are read only when they exist.
    if (w.size() != 3 || !parseNumber(w[1], width) || !parseNumber(w[2], height) || width < 1 || height < 1 ||
        width > 16384 || height > 16384) {
        return fail("screen takes a width and a height in pixels");
    }
    screen_ = {static_cast<float>(width), static_cast<float>(height)};
    // Counts as a command too, so a second screen line is refused.
    seenCommand_ = true;
    return true;
}

// Always false, so that callers can report and return in one statement.
bool ScriptReader::fail(const std::string& why) {
    error_ = "line " + std::to_string(lineNumber_) + ": " + why;
    return false;
}

std::optional<Script> parseScript(std::istream& in, std::string& error) {
    ScriptReader reader(in);
    Script script;
    for (Command command; reader.next(command);) script.commands.push_back(std::move(command));
    // Also clears the caller's error text after a good script. On a bad one the commands gathered
    // so far are dropped.
    error = reader.error();
    if (!error.empty()) return std::nullopt;
    script.screen = reader.screen();
    return script;
}

std::optional<Script> parseScript(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return parseScript(in, error);
}

std::optional<std::ifstream> openScriptFile(const std::string& path, std::string& error) {
    std::error_code ignored;
    // On some systems a folder opens as a stream and fails only when read, so it is refused first.
    // If this check itself fails, the path counts as no folder and the open below reports it.
    if (std::filesystem::is_directory(path, ignored)) {
        error = "noughts: " + path + " is a folder, not a script";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        error = "noughts: cannot read " + path;
        return std::nullopt;
    }
    return in;
}

std::optional<Script> readScriptFile(const std::string& path, std::string& error) {
    auto in = openScriptFile(path, error);
    if (!in) return std::nullopt;
    auto script = parseScript(*in, error);
    if (!script) error = path + ": " + error;
    return script;
}

// Only wait moves the virtual clock; commands between two waits share one time.
void runCommand(const Command& c, HeadlessHost& host) {
        switch (c.kind) {
            case Kind::Random: host.queueRandom(c.values); break;
            case Kind::Tap: host.tap(c.point); break;
            case Kind::Down: host.down(c.point); break;
            case Kind::Move: host.move(c.point); break;
            case Kind::Up: host.up(c.point); break;
            case Kind::TapDesign: host.tapDesign(c.point); break;
            case Kind::Key: host.key(static_cast<engine::KeyCode>(c.keyCode)); break;
            case Kind::Wait: host.advance(c.seconds); break;
            case Kind::Background: host.background(); break;
            case Kind::Foreground: host.foreground(); break;
            case Kind::Dump: host.dump(); break;
            case Kind::Store: host.dumpStore(); break;
        }
}

// Neither starts the host nor applies script.screen: a host takes its screen size when it is
// constructed.
void runScript(const Script& script, HeadlessHost& host) {
    for (const Command& c : script.commands) runCommand(c, host);
}

}  // namespace headless
