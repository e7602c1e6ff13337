// The noughts program's command line: --help succeeds on standard output, every
// wrong option ends with status 2 and a line that says what is wrong, and a game that
// could not save its counters ends with status 1.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

struct Outcome {
    int status = -1;
    std::string out;  // standard output, or standard error when asked for
};

Outcome run(const std::string& arguments, bool errors, const std::string& environment = "SDL_VIDEODRIVER=none") {
    std::string command = environment + " " + kNoughtsProgram + " " + arguments +
                          (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
    Outcome outcome;
    outcome.out = commandOutput(command, &outcome.status);
    return outcome;
}

TEST(CommandLineTest, HelpSucceedsOnStandardOutput) {
    for (const char* asking : {"--help", "-h", "play --help"}) {
        SCOPED_TRACE(asking);
        Outcome help = run(asking, false);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("usage: noughts", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--screen W H"), std::string::npos);
        EXPECT_NE(help.out.find("man 6 noughts"), std::string::npos);
    }
}

TEST(CommandLineTest, VersionNeedsNoResources) {
    Outcome version = run("--version --resources /nonexistent", false);
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(testing::internal::RE::FullMatch(version.out, "noughts [0-9]+\\.[0-9]+\\.[0-9]+\n")) << version.out;
}

TEST(CommandLineTest, MissingResourceFolderIsNamed) {
    Outcome missing = run("shot a.script b.png --resources /nonexistent/noughts", true);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("no resource folder found (tried /nonexistent/noughts)"), std::string::npos)
        << missing.out;
}

TEST(CommandLineTest, WrongOptionsSayWhatIsWrong) {
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--screen 10 800", "noughts: --screen takes a width and a height in pixels, whole numbers from 16 to 16384 (got 10 800)"},
        {"--screen 600", "--screen takes a width and a height in pixels"},
        {"--screen 600 8O0", "(got 600 8O0)"},
        {"--screen 600 99999", "(got 600 99999)"},
        {"--store", "noughts: --store takes a file"},
        {"--resources", "noughts: --resources takes a folder"},
        {"shot any.replay out.png --resources ''", "noughts: --resources takes a folder"},
        {"--store ''", "noughts: --store takes a file"},
        {"replay any.replay --store ''", "noughts: --store takes a file"},
        {"replay any.replay --window --store ''", "noughts: --store takes a file"},
        {"shot any.replay out.png --store ''", "noughts: --store takes a file"},
        {"--frames 0", "noughts: --frames takes a whole number of at least 1"},
        {"--colour red", "noughts: unknown option --colour"},
        {"fly", "noughts: unknown command fly"},
        {"shot only.script", "noughts: shot needs a script and a PNG file"},
        {"shot a.script b.png --screen 600 800", "noughts: --screen, --frames and --verbose are for play only"},
        {"shot a.script b.png --verbose", "noughts: --screen, --frames and --verbose are for play only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        Outcome wrong = run(c.arguments, true);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_NE(wrong.out.find(c.says), std::string::npos) << wrong.out;
    }
}

// A video driver that fails is named with SDL's own reason, whether a display exists or not.
TEST(CommandLineTest, AFailingVideoDriverIsNamedWithSdlsReason) {
    for (const char* arguments : {"", "replay " NOUGHTS_DESKTOP_TEST_DIR "/stacked_clicks.replay --window"}) {
        SCOPED_TRACE(arguments);
        Outcome failed = run(arguments, true, "SDL_VIDEODRIVER=bogus");
        EXPECT_EQ(failed.status, 1);
        const std::string says = "noughts: the video driver \"bogus\" (SDL_VIDEODRIVER) failed: ";
        EXPECT_EQ(failed.out.rfind(says, 0), 0u) << failed.out;
        EXPECT_GT(failed.out.size(), says.size() + 1) << "SDL's reason is missing";
        EXPECT_EQ(failed.out.find("there is no display"), std::string::npos) << failed.out;
    }
}

// Mesa's drivers missing (as after an install without recommended packages): the
// game names the GL driver with SDL's reason, on a real display and on the offscreen
// driver alike, never a missing display.
TEST(CommandLineTest, AMissingGlDriverIsNamedNotTheDisplay) {
    std::vector<std::string> environments{"SDL_VIDEODRIVER=offscreen"};
    // A display number of its own to start from: xvfb-run -a started at once by other tests
    // can race for the first free one.
    if (installed("xvfb-run")) {
        environments.push_back("xvfb-run -a -n " + std::to_string(200 + ::getpid() % 5000));
    }
    for (const std::string& environment : environments) {
        SCOPED_TRACE(environment);
        const std::string store = testing::TempDir() + "no_driver_" + std::to_string(::getpid()) + ".txt";
        // The game's own status, said by a shell around it: xvfb-run's may be its own
        // (a clean-up that races a program ending at once).
        Outcome failed = run("--frames 1 --store " + store, true,
                             "LIBGL_DRIVERS_PATH=/nonexistent SDL_AUDIODRIVER=dummy " + environment +
                                 " sh -c '\"$0\" \"$@\"; echo \"exit status $?\" >&2'");
        EXPECT_NE(failed.out.find("exit status 1\n"), std::string::npos) << failed.out;
        EXPECT_TRUE(testing::internal::RE::PartialMatch(
            failed.out, "noughts: the OpenGL ES 2 driver could not be loaded \\([^)]*EGL[^)]*\\)"))
            << failed.out;  // with SDL's reason
        EXPECT_EQ(failed.out.find("there is no display"), std::string::npos) << failed.out;
        std::filesystem::remove(store);
    }
}

// The counters cannot be written (the store's folder is a file): playing, and a replay
// on that store, say so with the path and the reason, and at exit that this session's
// counters were not saved, and fail.
TEST(CommandLineTest, AGameThatCannotSaveItsCountersSaysSoAndFails) {
    const std::string dir = testing::TempDir() + "command_line_test_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/file") << "a file where the store's folder should be";
    const std::string store = dir + "/file/store.txt";
    const std::string says = "store " + store + " could not be written (opening its folder: Not a directory)"
                             ": this session's counters were not saved";
    Outcome played = run("--frames 3 --store " + store, true, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(played.status, 1);
    EXPECT_NE(played.out.find(says), std::string::npos) << played.out;
    // The replay tool's trace says it too.
    std::ofstream(dir + "/wait.replay") << "wait 0.5\n";
    Outcome replayed = run("replay " + dir + "/wait.replay --store " + store, false);
    EXPECT_EQ(replayed.status, 1);
    EXPECT_NE(replayed.out.find(says), std::string::npos) << replayed.out;
    std::filesystem::remove_all(dir);
}

// A user with no home folder (HOME unset, none in the user database): one message, and
// the game plays with its counters in memory, never in a store under the current folder.
TEST(CommandLineTest, PlayWithoutAHomeFolderKeepsTheCountersInMemory) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play as a user the database does not know";
    if (!installed("setpriv")) GTEST_SKIP() << "setpriv is not installed";
    uid_t unknown = 4000000;
    while (::getpwuid(unknown)) ++unknown;
    const std::string dir = testing::TempDir() + "command_line_home_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    const std::string id = std::to_string(unknown);
    Outcome played = run("--frames 2", true,
                         "cd " + dir + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy setpriv --reuid=" + id +
                             " --regid=" + id + " --clear-groups env -u HOME -u XDG_DATA_HOME");
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("store: no home folder (HOME is unset or not absolute, and the user database has none); "
                              "counters kept in memory only"),
              std::string::npos)
        << played.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace desktop_test
