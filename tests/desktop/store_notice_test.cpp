// The player is told in the window when the counters cannot be saved: a notice over
// the top of the game in its own font, wrapped to the window's width, until a key, a
// click or a touch; the log says it too. A store that can be written again by the
// time the game ends gets its counters; when the last write fails, the window stays up
// with a notice that says so until a key (unless SIGTERM ended it), and the game fails.
// Skipped without xvfb-run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "engine/store.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

// Runs the notice session (notice_session.sh) ending as asked, in a folder of its own,
// which it returns.
std::string noticeSession(const std::string& ending) {
    const std::string dir = testing::TempDir() + "store_notice_test_" + ending + "_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(kTestDir) +
                                "/notice_session.sh " + kNoughtsProgram + " " + kNoticeCheck + " " + dir + " " + ending;
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir + "/session.log") << readFile(dir + "/stderr.txt");
    return dir;
}

struct StoreNoticeTest : ::testing::Test {
    void SetUp() override {
        for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
            if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
        }
    }
    // Runs the session ending as asked; `status` and `log` are then the game's.
    void run(const std::string& ending) {
        dir = noticeSession(ending);
        status = readFile(dir + "/status");
        log = readFile(dir + "/stderr.txt");
    }
    bool saidUnsaved() const { return log.find("this session's counters were not saved") != std::string::npos; }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) std::filesystem::remove_all(dir);
    }
    std::string dir, status, log;
};

TEST_F(StoreNoticeTest, AStoreThatCannotBeWrittenIsToldInTheWindowUntilAKey) {
    run("saved");
    ASSERT_FALSE(HasFailure());
    // Once the store could be written again, the write at exit saved the counters.
    EXPECT_EQ(status, "0\n");
    auto stored = engine::KeyValueStore::parse(readFile(dir + "/file/store.txt"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("ONE_TIME_LOAD_KEY"), 1);
    EXPECT_FALSE(saidUnsaved()) << log;
}

TEST_F(StoreNoticeTest, ALastWriteThatFailsIsToldInTheWindowUntilAKeyAndTheGameFails) {
    run("unsaved");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(status, "1\n");
    EXPECT_TRUE(saidUnsaved()) << log;
    EXPECT_NE(log.find("the exit notice was put away"), std::string::npos) << log;  // by the key, not the time
}

// SIGTERM (a logout, `kill`) ends the game without holding its window for the notice.
TEST_F(StoreNoticeTest, ALastWriteThatFailsAfterSigtermEndsTheGameAtOnceAndItFails) {
    run("terminated");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(status, "1\n");
    EXPECT_TRUE(saidUnsaved()) << log;
    EXPECT_EQ(log.find("the exit notice is shown"), std::string::npos) << log;
}

}  // namespace
}  // namespace desktop_test
