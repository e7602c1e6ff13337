// Two copies of the game started at once on one store file, each playing its rounds
// (the replay program: the real game on the real store file, in virtual time): every
// round either plays is in the file, in the same mode and in different ones, whichever
// copy writes last, and from a first start (no file) as from a store with counts in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "command_output.h"
#include "engine/store.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

std::string replay(const char* name) { return std::string(kTestDir) + "/../replay/" + name + ".replay"; }

TEST(TwoCopiesTest, EveryRoundEitherCopyPlaysIsStored) {
    const std::string dir = testing::TempDir() + "two_copies_test_" + std::to_string(::getpid());
    const std::string store = dir + "/store.txt";
    using Entries = engine::KeyValueStore::Entries;
    // Each replay alone: two_players_rounds wins one round for each side and draws one;
    // level_1_rounds wins one for player one and one for the CPU.
    const struct {
        const char* what;
        const char* first;
        const char* second;
        Entries before;
        Entries counted;  // what the two add
    } cases[] = {
        {"same mode, first start", "two_players_rounds", "two_players_rounds", {},
         {{"SCORE_P1_22_KEY", 2}, {"SCORE_P2_22_KEY", 2}, {"SCORE_DRAW_22_KEY", 2}}},
        {"same mode, counts stored", "two_players_rounds", "two_players_rounds",
         {{"ONE_TIME_LOAD_KEY", 1}, {"SCORE_P1_22_KEY", 3}},
         {{"SCORE_P1_22_KEY", 5}, {"SCORE_P2_22_KEY", 2}, {"SCORE_DRAW_22_KEY", 2}}},
        {"different modes", "two_players_rounds", "level_1_rounds", {{"ONE_TIME_LOAD_KEY", 1}, {"SCORE_P1_22_KEY", 3}},
         {{"SCORE_P1_22_KEY", 4}, {"SCORE_P2_22_KEY", 1}, {"SCORE_DRAW_22_KEY", 1}, {"SCORE_P1_1_KEY", 1},
          {"SCORE_P2_1_KEY", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (!c.before.empty()) std::ofstream(store) << engine::KeyValueStore::serialize(c.before);
        const std::string play = std::string(kNoughtsProgram) + " replay ";
        const std::string command = play + replay(c.first) + " --store " + store + " >" + dir + "/first.txt 2>&1 & " +
                                    play + replay(c.second) + " --store " + store + " >" + dir + "/second.txt 2>&1; " +
                                    "status=$?; wait $! && exit $status";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir + "/first.txt") << readFile(dir + "/second.txt");
        auto stored = engine::KeyValueStore::parse(readFile(store));
        ASSERT_TRUE(stored) << readFile(store);
        // What each copy counted, on top of what was there; every other counter is 0.
        Entries expected = c.before;
        expected["ONE_TIME_LOAD_KEY"] = 1;
        for (const auto& [key, value] : c.counted) expected[key] = value;
        for (const auto& [key, value] : *stored) {
            auto wanted = expected.find(key);
            EXPECT_EQ(value, wanted == expected.end() ? 0 : wanted->second) << key;
        }
        for (const auto& [key, value] : expected) EXPECT_TRUE(stored->count(key)) << key;
    }
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// Two windows on one store, played by keys in turn: each round's end says the scores
// counted in both windows, the window that did not play takes the other's in, and
// the file holds every round when both have closed.
TEST(TwoCopiesTest, TwoWindowsCountEachOthersRounds) {
    for (const char* tool : {"xvfb-run", "xdotool"}) {
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const std::string dir = testing::TempDir() + "two_windows_test_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(kTestDir) +
                                "/two_windows_session.sh " + kNoughtsProgram + " " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0)
        << readFile(dir + "/session.log") << readFile(dir + "/first.txt") << readFile(dir + "/second.txt");
    EXPECT_EQ(readFile(dir + "/status"), "0\n");
    const std::string first = readFile(dir + "/first.txt"), second = readFile(dir + "/second.txt");
    const std::string wins = "I/access: say Player 1 wins. Scores: Player 1 ";
    EXPECT_NE(first.find(wins + "1, Player 2 0, draws 0."), std::string::npos) << first;
    EXPECT_NE(second.find(wins + "2, Player 2 0, draws 0."), std::string::npos) << second;
    EXPECT_NE(first.find(wins + "3, Player 2 0, draws 0."), std::string::npos) << first;
    auto stored = engine::KeyValueStore::parse(readFile(dir + "/store.txt"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("SCORE_P1_22_KEY"), 3);
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace desktop_test
