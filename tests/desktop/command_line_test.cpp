// The noughts program's command line: --help succeeds on standard output, and every
// wrong option ends with status 2 and a line that says what is wrong.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "test_paths.h"

namespace desktop_test {
namespace {

struct Outcome {
    int status = -1;
    std::string out;  // standard output, or standard error when asked for
};

Outcome run(const std::string& arguments, bool errors) {
    std::string command = std::string("SDL_VIDEODRIVER=none ") + kNoughtsProgram + " " + arguments +
                          (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[1024];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, got);
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        {"--frames 0", "noughts: --frames takes a whole number of at least 1"},
        {"--colour red", "noughts: unknown option --colour"},
        {"fly", "noughts: unknown command fly"},
        {"shot only.script", "noughts: shot needs a script and a PNG file"},
        {"shot a.script b.png --screen 600 800", "noughts: --screen and --frames are for play only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        Outcome wrong = run(c.arguments, true);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_NE(wrong.out.find(c.says), std::string::npos) << wrong.out;
    }
}

}  // namespace
}  // namespace desktop_test
