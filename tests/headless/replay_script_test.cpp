// Replay scripts: what parses, and how a bad line is named.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "hosts/headless/replay.h"

using headless::Command;
using headless::parseScript;

// One script runs through the whole vocabulary, so the indexes below depend on the order of its
// lines. Comments, whether a full line or after a command, and the blank line add no command.
TEST(ReplayScript, ParsesEveryCommandWithCommentsAndBlankLines) {
    std::string error;
    auto script = parseScript(
        "# demo\nscreen 1080 1920\n\nrandom 1 4294967295\ntap 10 20 # comment\ndown 1 2\nmove 3 4\nup 5 6\n"
        "tapd 384 512\nkey back\nkey 66\nwait 0.5\nbackground\nforeground\ndump\nstore\n",
        error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->screen, engine::Size(1080, 1920));
    // The screen line goes into script->screen and not into the list, so 13 commands remain:
    // random is index 0, the two keys are 6 and 7, wait is 8.
    ASSERT_EQ(script->commands.size(), 13u);
    EXPECT_EQ(script->commands[0].values, (std::vector<std::uint32_t>{1, 4294967295u}));
    EXPECT_EQ(script->commands[1].point, engine::Vec2(10, 20));
    // The word back yields key code 6, while a number is taken as it stands.
    EXPECT_EQ(script->commands[6].keyCode, 6);
    EXPECT_EQ(script->commands[7].keyCode, 66);
    EXPECT_DOUBLE_EQ(script->commands[8].seconds, 0.5);
    EXPECT_EQ(script->commands[8].line, 12);
}

// The messages are compared whole, so rewording one in the parser means changing it here. A value
// that cannot be read and one that is out of range get different messages for wait: 1e999 is a bad
// number because it is not finite, 1e8 is a number beyond the limit. A word must be a number to
// its end, so 1e7.5 fails although it starts with a valid one.
TEST(ReplayScript, BadLinesAreNamedByNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap 1\n", "line 1: tap takes 2 argument(s)"},
        {"wait 1\nscreen 10 10\n", "line 2: screen must be the first command"},
        {"\n# c\njump 1 2\n", "line 3: unknown command 'jump'"},
        {"random 4294967296\n", "line 1: bad random value '4294967296' (0 to 4294967295)"},
        {"random -1\n", "line 1: bad random value '-1' (0 to 4294967295)"},
        {"wait -1\n", "line 1: wait takes seconds from 0 to 10000000"},
        {"key\n", "line 1: key takes one argument: back or a key code"},
        {"tapd x 1\n", "line 1: bad number 'x'"},
        {"screen 0 10\n", "line 1: screen takes a width and a height in pixels"},
        // Numbers that are not plain finite decimals, and points out of range.
        {"wait nan\n", "line 1: bad number 'nan'"},
        {"wait inf\n", "line 1: bad number 'inf'"},
        {"wait 1e999\n", "line 1: bad number '1e999'"},
        {"wait 0x10\n", "line 1: bad number '0x10'"},
        {"wait 1e7.5\n", "line 1: bad number '1e7.5'"},
        {"wait 1e8\n", "line 1: wait takes seconds from 0 to 10000000"},
        {"screen nan nan\n", "line 1: screen takes a width and a height in pixels"},
        {"screen 1e400 10\n", "line 1: screen takes a width and a height in pixels"},
        {"key nan\n", "line 1: bad key code 'nan'"},
        {"key -inf\n", "line 1: bad key code '-inf'"},
        {"key 1.5\n", "line 1: bad key code '1.5'"},
        {"tap nan 1\n", "line 1: bad number 'nan'"},
        {"tap 1 -infinity\n", "line 1: bad number '-infinity'"},
        {"tapd 1e6 1\n", "line 1: a point's coordinates lie from -100000 to 100000"},
        {"move 1 -100001\n", "line 1: a point's coordinates lie from -100000 to 100000"},
        {"tap . 1\n", "line 1: bad number '.'"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that no message carries over from the case before.
        std::string error;
        EXPECT_FALSE(parseScript(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// The limits themselves are accepted: 100000 either way for a coordinate and 1e7 seconds for wait.
// A leading plus and a missing digit before the point are fine, an exponent is applied (2.5e2 is
// 250), and -0.0 compares equal to 0.
TEST(ReplayScript, NumbersInRangeAndTheirEdgesParse) {
    std::string error;
    auto script = parseScript("tap -100000 100000\nwait 1e7\nwait +.5\ntapd 2.5e2 -0.0\nkey 100000\n", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands[0].point, engine::Vec2(-100000, 100000));
    EXPECT_DOUBLE_EQ(script->commands[1].seconds, 1e7);
    EXPECT_DOUBLE_EQ(script->commands[2].seconds, 0.5);
    EXPECT_EQ(script->commands[3].point, engine::Vec2(250, 0));
    EXPECT_EQ(script->commands[4].keyCode, 100000);
}

// The quote is cut to 80 characters plus three dots, which keeps the message short for a word of
// 5000. Both paths that quote script text are tried, a bad argument and an unknown command.
TEST(ReplayScript, ALongWordIsQuotedToEightyCharacters) {
    std::string word(5000, 'x');
    std::string error;
    EXPECT_FALSE(parseScript("wait " + word + "\n", error));
    EXPECT_EQ(error, "line 1: bad number '" + std::string(80, 'x') + "...'");
    EXPECT_FALSE(parseScript(word + "\n", error));
    EXPECT_EQ(error, "line 1: unknown command '" + std::string(80, 'x') + "...'");
}

// These tests run no game: the start entry creates no application.
extern "C" void engine_app_init(JNIEnv_*) {}
