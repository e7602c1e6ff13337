// The game in a real window on a virtual X display (Xvfb): it opens at 600 x 800,
// takes mouse clicks (the first one on a window without the focus) and a key press
// sent by xdotool, and its window's screenshots show the main menu, the board, a mark
// in the clicked cell and the main menu again after the back key; the back key there
// ends it cleanly with the store on disk, and its log has no debug lines. A second
// session (--verbose) plays a whole round by keys alone, with the focus ring on the
// screen; a third, with a window manager, looks at the window's class, icon, smallest
// size and full screen. Skipped without xvfb-run (and the tools each one needs).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "picture.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

double shown(const std::string& shotFile, const std::string& asset, double x, double y) {
    return bestShownInLayout(shotFile, {std::string(kResourceDir) + "/" + asset}, x, y);
}

double bestMark(const std::string& shotFile, double x, double y) {
    std::vector<std::string> marks;
    for (const char* mark : {"Player1_1.png", "Player1_2.png", "Player1_3.png", "Player1_4.png"}) {
        marks.push_back(std::string(kResourceDir) + "/" + mark);
    }
    return bestShownInLayout(shotFile, marks, x, y);
}

// A fresh folder of its own: other builds may run these tests at the same time.
std::string freshFolder(const std::string& name) {
    std::string dir = testing::TempDir() + name + "_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(WindowTest, PlaysWithMouseAndBackKeyAndClosesCleanly) {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "xwininfo", "/usr/bin/compare"}) {
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Per process: other builds may run this test at the same time.
    std::string dir = testing::TempDir() + "window_test_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(kWindowSession) + " " +
                          kNoughtsProgram + " " + kWindowCheck + " " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir + "/session.log");

    auto menu = Picture::load(dir + "/menu.png");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->width(), 600);
    EXPECT_EQ(menu->height(), 800);
    EXPECT_GE(shown(dir + "/menu.png", "player_2_btn.png", 384, 300), 0.8);
    EXPECT_GE(shown(dir + "/board.png", "PS_Board.png", 384, 512), 0.8);
    EXPECT_LT(bestMark(dir + "/board.png", 184, 312), 0.3);
    EXPECT_GE(bestMark(dir + "/mark.png", 184, 312), 0.7);
    EXPECT_GE(shown(dir + "/back.png", "mainscreen_title.png", 384, 750), 0.8);
    EXPECT_LT(shown(dir + "/back.png", "BACK_BTN.png", 60, 880), 0.3);  // the board's back button is gone

    EXPECT_EQ(readFile(dir + "/status"), "0\n");
    EXPECT_NE(readFile(dir + "/store.txt").find("ONE_TIME_LOAD_KEY 1"), std::string::npos);
    std::string log = readFile(dir + "/stderr.txt");
    EXPECT_NE(log.find("I/desktop: first frame presented"), std::string::npos) << log;
    EXPECT_EQ(log.find("D/"), std::string::npos) << log;  // debug lines only with --verbose
    if (!HasFailure()) std::filesystem::remove_all(dir);  // kept to look at when something failed
}

TEST(WindowTest, PlaysARoundByKeysAloneWithAFocusRing) {
    for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    std::string dir = freshFolder("keys_test");
    std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(kTestDir) + "/keys_session.sh " +
                          kNoughtsProgram + " " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir + "/session.log") << readFile(dir + "/stderr.txt");

    EXPECT_EQ(readFile(dir + "/status"), "0\n");
    std::string store = readFile(dir + "/store.txt");
    EXPECT_NE(store.find("SCORE_P1_22_KEY 1"), std::string::npos) << store;
    std::string log = readFile(dir + "/stderr.txt");
    EXPECT_NE(log.find("D/engine: ROW_1"), std::string::npos) << log;
    // Each press was a touch at a cell's centre (design units, the window at 600 / 768 of them).
    EXPECT_NE(log.find("D/engine: X==>184.000000,Y==312.000000"), std::string::npos) << log;

    // The ring: its bright band 10 design units outside the bottom left cell (a box of
    // 180 around its centre), on the left and on the top; none inside the cell.
    auto ring = Picture::load(dir + "/ring.png");
    ASSERT_TRUE(ring);
    const double scale = 600.0 / 768;
    auto pixel = [&](double designX, double designY) {
        return std::pair{static_cast<int>(designX * scale), static_cast<int>((1024 - designY) * scale)};
    };
    const Rgba orange{255, 177, 59, 255};
    for (auto [x, y] : {pixel(84, 312), pixel(184, 412)}) EXPECT_LE(ring->distance(x, y, orange), 40) << x << "," << y;
    auto [insideX, insideY] = pixel(184, 312);
    EXPECT_GT(ring->distance(insideX, insideY, orange), 100);
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// What a desktop sees of the window (with a window manager, which full screen needs):
// its class, which the menu entry names, its icon, its smallest size in the layout's
// shape; Alt+Enter takes it to full screen, the menu between black bars, and back.
TEST(WindowTest, CarriesItsClassIconAndSmallestSizeAndTogglesFullScreen) {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "convert", "xprop", "matchbox-window-manager"}) {
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    std::string dir = freshFolder("full_screen_test");
    std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(kTestDir) +
                          "/full_screen_session.sh " + kNoughtsProgram + " " + kWindowCheck + " " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir + "/session.log") << readFile(dir + "/stderr.txt");

    std::string properties = readFile(dir + "/properties.txt");
    EXPECT_NE(properties.find("WM_CLASS(STRING) = \"noughts\", \"noughts\""), std::string::npos) << properties;
    EXPECT_NE(properties.find("program specified minimum size: 300 by 400"), std::string::npos) << properties;
    EXPECT_NE(properties.find("Icon (128 x 128)"), std::string::npos) << properties;
    auto full = Picture::load(dir + "/full.png");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width(), 1280);
    EXPECT_EQ(readFile(dir + "/window.txt").find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
    EXPECT_EQ(readFile(dir + "/status"), "0\n");
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace desktop_test
