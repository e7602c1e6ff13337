#include "hosts/headless/replay.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace headless {
namespace {

using Kind = Command::Kind;

struct Shape {
    Kind kind;
    int numbers;  // how many numeric arguments; -1: one or more
};

const std::map<std::string, Shape>& commandShapes() {
    static const std::map<std::string, Shape> shapes = {
        {"random", {Kind::Random, -1}},  {"tap", {Kind::Tap, 2}},       {"down", {Kind::Down, 2}},
        {"move", {Kind::Move, 2}},       {"up", {Kind::Up, 2}},         {"tapd", {Kind::TapDesign, 2}},
        {"wait", {Kind::Wait, 1}},       {"background", {Kind::Background, 0}},
        {"foreground", {Kind::Foreground, 0}}, {"dump", {Kind::Dump, 0}}, {"store", {Kind::Store, 0}},
    };
    return shapes;
}

bool parseNumber(const std::string& word, double& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

bool parseUnsigned32(const std::string& word, std::uint32_t& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

std::vector<std::string> words(const std::string& line) {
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
        if (!parseNumber(w[1], code) || code < 0 || code > 100000 || code != static_cast<int>(code)) {
            return "bad key code '" + w[1] + "'";
        }
        command.keyCode = static_cast<int>(code);
        return {};
    }
    auto shape = commandShapes().find(w[0]);
    if (shape == commandShapes().end()) return "unknown command '" + w[0] + "'";
    command.kind = shape->second.kind;
    size_t given = w.size() - 1;
    if (shape->second.numbers >= 0 && given != static_cast<size_t>(shape->second.numbers)) {
        return w[0] + " takes " + std::to_string(shape->second.numbers) + " argument(s)";
    }
    if (command.kind == Kind::Random) {
        if (given == 0) return "random takes one or more values";
        for (size_t i = 1; i < w.size(); ++i) {
            std::uint32_t value = 0;
            if (!parseUnsigned32(w[i], value)) return "bad random value '" + w[i] + "' (0 to 4294967295)";
            command.values.push_back(value);
        }
        return {};
    }
    std::vector<double> numbers;
    for (size_t i = 1; i < w.size(); ++i) {
        double value = 0;
        if (!parseNumber(w[i], value)) return "bad number '" + w[i] + "'";
        numbers.push_back(value);
    }
    if (command.kind == Kind::Wait) {
        if (numbers[0] < 0 || numbers[0] > 1e7) return "wait takes seconds from 0 to 10000000";
        command.seconds = numbers[0];
    } else if (numbers.size() == 2) {
        command.point = {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
    }
    return {};
}

}  // namespace

std::optional<Script> parseScript(const std::string& text, std::string& error) {
    Script script;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    for (int number = 1; std::getline(in, line); ++number) {
        auto w = words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (w[0] == "screen") {
            double width = 0, height = 0;
            if (!first) return fail("screen must be the first command");
            if (w.size() != 3 || !parseNumber(w[1], width) || !parseNumber(w[2], height) || width < 1 ||
                height < 1 || width > 16384 || height > 16384) {
                return fail("screen takes a width and a height in pixels");
            }
            script.screen = {static_cast<float>(width), static_cast<float>(height)};
            first = false;
            continue;
        }
        first = false;
        Command command{};
        command.line = number;
        if (std::string why = parseCommand(w, command); !why.empty()) return fail(why);
        script.commands.push_back(std::move(command));
    }
    return script;
}

std::optional<Script> readScriptFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "noughts: cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto script = parseScript(text.str(), error);
    if (!script) error = path + ": " + error;
    return script;
}

void runScript(const Script& script, HeadlessHost& host) {
    for (const Command& c : script.commands) {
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
}

}  // namespace headless
