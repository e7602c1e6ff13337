// The desktop host's commands: play in a window, a replay in a window, a screenshot.
#include "hosts/desktop/desktop.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace desktop {
namespace {

constexpr int kBadUsage = 2;

int usage() {
    std::fprintf(stderr,
                 "usage: noughts [play] [--screen W H] [--store FILE]\n"
                 "       noughts replay SCRIPT [--store FILE] [--java-classpath DIR]\n"
                 "       noughts replay SCRIPT --window [--store FILE]\n"
                 "       noughts shot SCRIPT OUT.png [--store FILE]\n");
    return kBadUsage;
}

bool parseInt(std::string_view word, int low, int& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && value >= low;
}

// The options after a command's fixed words; false on anything it does not know.
struct Parsed {
    PlayOptions play;
    bool window = false;
    bool playOnly = false;  // --screen or --frames, which only play takes
};

bool parseOptions(const std::vector<std::string_view>& words, Parsed& parsed) {
    for (size_t i = 0; i < words.size(); ++i) {
        size_t left = words.size() - i - 1;
        int w = 0, h = 0;
        if (words[i] == "--window") {
            parsed.window = true;
        } else if (words[i] == "--store" && left >= 1) {
            parsed.play.storeFile = words[++i];
        } else if (words[i] == "--screen" && left >= 2 && parseInt(words[i + 1], 16, w) && parseInt(words[i + 2], 16, h)) {
            parsed.play.screen = {static_cast<float>(w), static_cast<float>(h)};
            parsed.playOnly = true;
            i += 2;
        } else if (words[i] == "--frames" && left >= 1 && parseInt(words[i + 1], 1, parsed.play.frames)) {
            parsed.playOnly = true;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

void explainNoDisplay() {
    std::fprintf(stderr,
                 "noughts: there is no display to open the game's window on.\n"
                 "To play, run it from a desktop session (X11 or Wayland), or on a virtual display:\n"
                 "    xvfb-run -a build/noughts\n"
                 "To take a screenshot of a replay script without any display:\n"
                 "    build/noughts shot SCRIPT OUT.png\n"
                 "To run a replay script and read its trace:\n"
                 "    build/noughts replay SCRIPT\n");
}

int main(int argc, char** argv) {
    std::vector<std::string_view> words(argv + 1, argv + argc);
    std::string_view command = words.empty() || words[0].starts_with("--") ? "play" : words[0];
    if (!words.empty() && command == words[0]) words.erase(words.begin());
    size_t fixed = command == "shot" ? 2 : command == "replay" ? 1 : command == "play" ? 0 : words.size() + 1;
    Parsed parsed;
    if (words.size() < fixed || !parseOptions({words.begin() + static_cast<long>(fixed), words.end()}, parsed)) {
        return usage();
    }
    const std::string& store = parsed.play.storeFile;
    if (command == "play" && !parsed.window) return play(parsed.play);
    if (parsed.playOnly) return usage();
    if (command == "replay" && parsed.window) return replayInWindow(std::string(words[0]), store);
    if (command == "shot" && !parsed.window) return shot(std::string(words[0]), std::string(words[1]), store);
    return usage();
}

}  // namespace desktop
