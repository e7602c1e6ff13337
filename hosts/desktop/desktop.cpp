// The desktop host's commands: play in a window, a replay in a window, a screenshot.
#include "hosts/desktop/desktop.h"

#include "hosts/desktop/sdl_session.h"
#include "hosts/posix/resource_root.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {
namespace {

// What main() returns for a command line it cannot follow.
constexpr int kBadUsage = 2;
constexpr int kSmallestScreen = 16, kLargestScreen = 16384;  // view pixels, each side

// The replay's Java option, where the program has the Java VM host built in.
#ifdef NOUGHTS_HAVE_JVM
#define NOUGHTS_JAVA_USAGE " [--java-classpath DIR]"
// Both macros are string literals, empty without the Java VM, so they join the literals beside
// them in kUsage and kHelp at compile time.
#define NOUGHTS_JAVA_HELP "  --java-classpath DIR a replay's calls to the Java activity reach the classes in DIR\n"
#else
#define NOUGHTS_JAVA_USAGE ""
#define NOUGHTS_JAVA_HELP ""
#endif

constexpr const char* kUsage =
    "usage: noughts [play] [--screen W H] [--frames N] [--verbose] [--store FILE] [--resources DIR]\n"
    "       noughts replay SCRIPT [--exact] [--store FILE]" NOUGHTS_JAVA_USAGE " [--resources DIR]\n"
    "       noughts replay SCRIPT --window [--store FILE] [--resources DIR]\n"
    "       noughts shot SCRIPT OUT.png [--store FILE] [--resources DIR]\n"
    "       noughts --help | --version\n";

// Printed straight after kUsage, hence the empty line it starts with.
constexpr const char* kHelp =
    "\n"
    "  play (the default)   the game in a window; the mouse is the finger, Escape the back key;\n"
    "                       Tab and the arrows move the focus, Enter or Space press;\n"
    "                       F11 or Alt+Enter full screen; a game controller plays too\n"
    "  --screen W H         the phone's screen in pixels (default 600 800, the layout's own shape)\n"
    "  --frames N           plays N frames, then ends as closing the window does\n"
    "  --verbose            the debug lines on standard error too, one for every touch and round end\n"
    "  --store FILE         the counters' file (default $XDG_DATA_HOME/noughts/store.txt)\n"
    "  replay SCRIPT        a script of taps and waits on a virtual clock; its trace on standard output\n"
    "  --exact              the trace's numbers in hexadecimal floating notation, alike on every processor\n"
    NOUGHTS_JAVA_HELP
    "  --window             the replay shown in a window, in real time\n"
    "  shot SCRIPT OUT.png  a replay with no display; its last frame as a PNG\n"
    "  --resources DIR      the game's pictures, sounds and font (default: found beside the program)\n"
    "  --version            the version\n"
    "\n"
    "The manual page tells more: man 6 noughts\n";

// Hands back the exit status, so a caller can refuse and return in one statement. With no problem
// given, only the usage is printed.
int usage(const std::string& problem = {}) {
    if (!problem.empty()) std::fprintf(stderr, "noughts: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return kBadUsage;
}

// The whole word must be a decimal number from low to high: "600px" stops the conversion before
// the end, and "+5" fails at its first character. value may be changed even when the result is
// false, as by "8" against a low of 16.
bool parseInt(std::string_view word, int low, int high, int& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// The options after a command's fixed words; on anything wrong, what it is.
struct Parsed {
    // Its storeFile is read for replay and shot as well.
    PlayOptions play;
    bool window = false;
    bool playOnly = false;  // --screen, --frames or --verbose, which only play takes
    std::string problem;
};

// Quotes up to two of the words after the option at `at`: "--screen 600" ends the message with
// "(got 600)", and a bare "--screen" with "(got none)".
std::string screenProblem(const std::vector<std::string_view>& words, size_t at) {
    std::string problem = "--screen takes a width and a height in pixels, whole numbers from " +
                          std::to_string(kSmallestScreen) + " to " + std::to_string(kLargestScreen) + " (got";
    size_t last = std::min(words.size(), at + 3);
    for (size_t i = at + 1; i < last; ++i) problem.append(" ").append(words[i]);
    return problem.append(last > at + 1 ? ")" : " none)");
}

// Goes from left to right and stops at the first problem, which the loop tests before it takes
// another word. An option given twice keeps its last value.
Parsed parseOptions(const std::vector<std::string_view>& words) {
    Parsed parsed;
    for (size_t i = 0; i < words.size() && parsed.problem.empty(); ++i) {
        // The number of words after this one, tested before words[i + 1] or words[i + 2] is read.
        size_t left = words.size() - i - 1;
        int w = 0, h = 0;
        if (words[i] == "--window") {
            parsed.window = true;
        } else if (words[i] == "--store" && left >= 1 && !words[i + 1].empty()) {
            // Reached only when a word that is not empty follows; otherwise --store falls through
            // to the last branch, which says what it lacks.
            parsed.play.storeFile = words[++i];
        } else if (words[i] == "--screen") {
            if (left < 2 || !parseInt(words[i + 1], kSmallestScreen, kLargestScreen, w) ||
                !parseInt(words[i + 2], kSmallestScreen, kLargestScreen, h)) {
                parsed.problem = screenProblem(words, i);
            }
            // After a problem the size may be zero or out of range, and i may pass the end of the
            // words. Neither matters: the loop stops on the problem, and main() refuses the line
            // without using the options.
            parsed.play.screen = {static_cast<float>(w), static_cast<float>(h)};
            parsed.playOnly = true;
            i += 2;
        } else if (words[i] == "--verbose") {
            parsed.play.verbose = parsed.playOnly = true;
        } else if (words[i] == "--frames") {
            if (left < 1 || !parseInt(words[i + 1], 1, INT_MAX, parsed.play.frames)) {
                parsed.problem = "--frames takes a whole number of at least 1";
            }
            parsed.playOnly = true;
            ++i;
        } else {
            // The last branch serves two cases, a --store without its file and a word that is no
            // option at all.
            parsed.problem = words[i] == "--store" ? "--store takes a file" : "unknown option " + std::string(words[i]);
        }
    }
    return parsed;
}

// Looks at each word, and main() asks before it parses anything, so help wins even after an
// unknown command or a bad option.
bool asksForHelp(const std::vector<std::string_view>& words) {
    return std::any_of(words.begin(), words.end(), [](std::string_view w) { return w == "--help" || w == "-h"; });
}

}  // namespace

void explainNoDisplay() {
    // The program as this player runs it: the build's or the installed one.
    const std::string folder = posix::programFolder();
    // The full path lets the printed commands be pasted from any folder; where the folder is not
    // known, the bare name is left to the shell's search path.
    const std::string program = folder.empty() ? "noughts" : folder + "/noughts";
    const char* p = program.c_str();
    std::fprintf(stderr,
                 "noughts: there is no display to open the game's window on.\n"
                 "To play, run it from a desktop session (X11 or Wayland), or on a virtual display:\n"
                 "    xvfb-run -a %s\n"
                 "To take a screenshot of a replay script without any display:\n"
                 "    %s shot SCRIPT OUT.png\n"
                 "To run a replay script and read its trace:\n"
                 "    %s replay SCRIPT\n",
                 p, p, p);
}

// Sorts a failure three ways: a missing GL driver or context is told by its own reason, a failure
// with no video driver chosen is taken as a missing display, and a driver named in SDL_VIDEODRIVER
// is reported by that name. The GL test comes first, because advice about displays would mislead
// there.
void explainNoWindow(const char* reason) {
    // A window that opened without a GLES2 context is not a missing display: say what failed.
    std::string_view why = reason ? reason : "";
    if (why.starts_with(kNoGlDriver) || why.starts_with(kNoGlContext) || why.starts_with("OpenGL ES 2")) {
        std::fprintf(stderr, "noughts: %s\n", reason);
        return;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A variable set to an empty text counts as not set.
    if (!driver || !*driver) {
        explainNoDisplay();
        return;
    }
    std::fprintf(stderr, "noughts: the video driver \"%s\" (SDL_VIDEODRIVER) failed: %s\n", driver,
                 reason && *reason ? reason : "SDL gave no reason");
}

// Takes the command line apart in order: help, the command, its fixed words, its options, and last
// whether those options suit the command. What does not fit ends in usage(); otherwise the result
// is that of the command run.
int main(int argc, char** argv) {
    std::vector<std::string_view> words(argv + 1, argv + argc);
    if (asksForHelp(words)) {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    // No words at all, or an option in first place, means play: "noughts --frames 5" plays five
    // frames.
    std::string_view command = words.empty() || words[0].starts_with("--") ? "play" : words[0];
    // Only a command that was written out is taken off. In "--frames 5" play was assumed, so both
    // words stay to be parsed as options.
    if (!words.empty() && command == words[0]) words.erase(words.begin());
    // How many words each command needs before its options.
    const std::map<std::string_view, size_t> fixedWords{{"play", 0}, {"replay", 1}, {"shot", 2}};
    auto fixedCount = fixedWords.find(command);
    if (fixedCount == fixedWords.end()) return usage("unknown command " + std::string(command));
    size_t fixed = fixedCount->second;
    // This keeps the range below within the words, and lets words[0] and words[1] be read for the
    // commands that need them.
    if (words.size() < fixed) return usage(std::string(command) + " needs " + (fixed == 1 ? "a script" : "a script and a PNG file"));
    // For "shot a.txt b.png --store c" fixed is 2, so the parser sees only "--store" and "c".
    Parsed parsed = parseOptions({words.begin() + static_cast<long>(fixed), words.end()});
    if (!parsed.problem.empty()) return usage(parsed.problem);
    const std::string& store = parsed.play.storeFile;
    // Comes before the playOnly test, so play keeps its own options while replay and shot are
    // refused them.
    if (command == "play" && !parsed.window) return play(parsed.play);
    if (parsed.playOnly) return usage("--screen, --frames and --verbose are for play only");
    if (command == "replay" && parsed.window) return replayInWindow(std::string(words[0]), store);
    if (command == "shot" && !parsed.window) return shot(std::string(words[0]), std::string(words[1]), store);
    return usage();
}

}  // namespace desktop
