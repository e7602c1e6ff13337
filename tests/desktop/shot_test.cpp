// Screenshots of the real game taken with `noughts shot` on two phone shapes: each
// must show what the scene is made of where the layout puts it (a button, the board,
// the marks of the cells that hold one, the round end panel), none of a mark where a
// cell is empty, and a black screen halfway through a fade. Features, not goldens:
// a library update that shifts a pixel does not break them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "picture.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

struct Screen {
    int width, height;
};

// A point of the game's 768 x 1024 layout on a screen of any shape (the layout
// stretches across the visible width and fits the height).
double screenX(const Screen& s, double x) { return x * s.width / 768.0; }
double screenY(const Screen& s, double y) { return (1024 - y) * s.height / 1024.0; }

// Script lines with "tapl X Y" (a tap at a layout point) made into view-pixel taps.
std::string scriptFor(const Screen& screen, const std::string& body) {
    std::istringstream in(body);
    std::ostringstream out;
    out << "screen " << screen.width << " " << screen.height << "\n";
    for (std::string line; std::getline(in, line);) {
        double x = 0, y = 0;
        if (std::sscanf(line.c_str(), "tapl %lf %lf", &x, &y) == 2) {
            out << "tap " << screenX(screen, x) << " " << screenY(screen, y) << "\n";
        } else {
            out << line << "\n";
        }
    }
    return out.str();
}

struct Feature {
    const char* asset;
    double x, y;       // the sprite's centre in layout units
    double atLeast;    // share of the asset shown; a negative value: at most minus this
};

struct ShotCase {
    const char* name;
    std::string script;
    std::vector<Feature> features;
    bool black = false;
};

// The main menu's two players button, then the board once its fade is over.
const std::string kTwoPlayerBoard = "random 2\nwait 2\ntapl 384 300\nwait 2\n";

const std::vector<ShotCase>& shotCases() {
    static const std::vector<ShotCase> cases = {
        {"MainMenu", "wait 3\n", {{"player_1_btn.png", 384, 500, 0.95}, {"player_2_btn.png", 384, 300, 0.95}}},
        {"BoardInPlay",
         kTwoPlayerBoard + "tapl 184 312\nwait 0.3\ntapl 384 512\nwait 0.3\ntapl 584 712\nwait 1\n",
         {{"PS_Board.png", 384, 512, 0.9},
          {"Player1_3.png", 184, 312, 0.9},
          {"Player2_3.png", 384, 512, 0.9},
          {"Player1_3.png", 584, 712, 0.9},
          {"Player1_3.png", 584, 312, -0.3},   // cell 3 is empty
          {"Player2_3.png", 184, 712, -0.3}}},  // and so is cell 7
        {"RoundEndPanel",
         kTwoPlayerBoard + "tapl 184 312\nwait 0.2\ntapl 184 512\nwait 0.2\n"
         "tapl 384 312\nwait 0.2\ntapl 384 512\nwait 0.2\ntapl 584 312\nwait 4\n",
         {{"Start_BTN.png", 384, 212, 0.95}, {"Complete_Status_1.png", 384, 612, 0.95}}},
        {"HalfwayThroughFade", "wait 2\ntapl 384 300\nwait 0.25\n", {}, true},
    };
    return cases;
}

void PrintTo(const ShotCase& shot, std::ostream* out) { *out << shot.name; }
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.width << "x" << screen.height; }

class ShotTest : public testing::TestWithParam<std::tuple<ShotCase, Screen>> {};

Picture takeShot(const ShotCase& shot, const Screen& screen) {
    // Per process: other builds may run these tests at the same time.
    std::string base = testing::TempDir() + "shot_" + shot.name + "_" + std::to_string(screen.width) + "_" +
                       std::to_string(getpid());
    std::ofstream(base + ".script") << scriptFor(screen, shot.script);
    std::string command = std::string(kNoughtsProgram) + " shot " + base + ".script " + base + ".png";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    auto picture = Picture::load(base + ".png");
    EXPECT_TRUE(picture) << "no picture at " << base << ".png";
    for (const char* made : {".script", ".png"}) std::remove((base + made).c_str());
    return picture ? *picture : Picture{};
}

TEST_P(ShotTest, ShowsItsFeatures) {
    const auto& [shot, screen] = GetParam();
    Picture picture = takeShot(shot, screen);
    ASSERT_EQ(picture.width(), screen.width);
    ASSERT_EQ(picture.height(), screen.height);
    if (shot.black) {
        EXPECT_TRUE(picture.allDarkerThan(8));
    }
    for (const Feature& feature : shot.features) {
        auto asset = Picture::load(std::string(kResourceDir) + "/" + feature.asset);
        ASSERT_TRUE(asset) << feature.asset;
        Placement where{screenX(screen, feature.x), screenY(screen, feature.y), screen.width / 768.0,
                        screen.height / 1024.0};
        double share = shownShare(picture, *asset, where);
        if (feature.atLeast >= 0) {
            EXPECT_GE(share, feature.atLeast) << feature.asset << " at " << feature.x << "," << feature.y;
        } else {
            EXPECT_LE(share, -feature.atLeast) << feature.asset << " at " << feature.x << "," << feature.y;
        }
    }
}

std::string caseName(const testing::TestParamInfo<ShotTest::ParamType>& info) {
    const ShotCase& shot = std::get<0>(info.param);
    const Screen& screen = std::get<1>(info.param);
    return std::string(shot.name) + "_" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShotTest,
                         testing::Combine(testing::ValuesIn(shotCases()),
                                          testing::Values(Screen{768, 1024}, Screen{1080, 1920})),
                         caseName);

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#ifdef NOUGHTS_DENSITIES_BUILT
// A shot takes the pictures at its screen's density: on a 1x screen it is the same
// with the build's resources as with the 1x pictures alone; on a 1080 x 1920 screen
// (2x) it is not.
TEST(ShotDensity, PicturesComeAtTheScreensDensity) {
    const std::string base = testing::TempDir() + "shot_density_" + std::to_string(getpid());
    for (auto [width, height, same] : {std::tuple{768, 1024, true}, {1080, 1920, false}}) {
        SCOPED_TRACE(width);
        std::ofstream(base + ".script") << "screen " << width << " " << height << "\nwait 3\n";
        std::string shots[2];
        for (int i = 0; i < 2; ++i) {
            const std::string resources = i == 0 ? "" : std::string("NOUGHTS_RESOURCES=") + kResourceDir + " ";
            const std::string command = resources + kNoughtsProgram + " shot " + base + ".script " + base + ".png";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            shots[i] = readAll(base + ".png");
        }
        EXPECT_FALSE(shots[0].empty());
        EXPECT_EQ(shots[0] == shots[1], same);
    }
    for (const char* made : {".script", ".png"}) std::remove((base + made).c_str());
}
#endif

// The trace is not printed, but what makes the picture other than asked is: a picture
// that does not decode and a missing font are told on standard error; intact
// resources leave it empty.
TEST(ShotWarnings, DamagedResourcesAreToldOnStandardError) {
    namespace fs = std::filesystem;
    std::string base = testing::TempDir() + "shot_warnings_" + std::to_string(getpid());
    fs::remove_all(base);
    fs::create_directories(base + "/damaged");
    for (const auto& entry : fs::directory_iterator(kResourceDir)) {
        std::string name = entry.path().filename().string();
        if (name == "arial.ttf") continue;
        if (name == "PS_Board.png") {
            std::ofstream(base + "/damaged/" + name) << "not a picture";
        } else {
            fs::create_symlink(entry.path(), base + "/damaged/" + name);
        }
    }
    std::ofstream(base + "/board.script") << "screen 768 1024\nwait 3.2\ntap 384 724\nwait 1.2\n";
    struct Case {
        const char* resources;
        std::vector<std::string> told;  // empty: nothing at all on standard error
    } cases[] = {
        {kResourceDir, {}},
        {"damaged", {"PS_Board.png", "arial.ttf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        std::string resources = c.told.empty() ? c.resources : base + "/" + c.resources;
        std::string command = "NOUGHTS_RESOURCES=" + resources + " " + kNoughtsProgram + " shot " + base +
                              "/board.script " + base + "/board.png 2>" + base + "/stderr.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::string told = readAll(base + "/stderr.txt");
        if (c.told.empty()) {
            EXPECT_EQ(told, "");
        }
        for (const std::string& part : c.told) EXPECT_NE(told.find(part), std::string::npos) << part << " in:\n" << told;
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace desktop_test
