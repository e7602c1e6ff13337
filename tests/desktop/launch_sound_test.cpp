// The game launched again and again in a real window on a virtual X display (Xvfb),
// with its pictures decoding on worker threads while the main thread opens the sound
// device and loads the music: no launch may lose its music or an effect. The fault this
// guards against came at about one launch in five, so a run of launches finds it in
// nearly every run. Each launch ends by itself after its first frames. Skipped without
// xvfb-run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

constexpr int kLaunches = 16;

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(LaunchSoundTest, EveryLaunchLoadsItsMusic) {
    if (!installed("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    // Per process: other builds may run this test at the same time.
    std::string dir = testing::TempDir() + "launch_sound_test_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string log = dir + "/stderr.txt";
    // One display for all launches; the X11 video driver, as a player's desktop has. Leak
    // checks are off: Mesa's unloaded driver keeps memory past exit that nothing can name.
    std::string launches = "for i in $(seq 1 " + std::to_string(kLaunches) + "); do SDL_VIDEODRIVER=x11 " +
                           "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " +
                           "SDL_AUDIODRIVER=dummy timeout 60 " + kNoughtsProgram + " --frames 3 --store " + dir +
                           "/store$i.txt; done";
    std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '" + launches + "' 2>" + log;
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);

    std::string text = readFile(log);
    EXPECT_EQ(occurrences(text, "I/desktop: first frame presented"), static_cast<size_t>(kLaunches)) << text;
    EXPECT_EQ(text.find("no sound device"), std::string::npos) << text;  // else nothing was loaded at all
    EXPECT_EQ(text.find("cannot"), std::string::npos) << text;
    if (!HasFailure()) std::filesystem::remove_all(dir);  // kept to look at when something failed
}

}  // namespace
}  // namespace desktop_test
