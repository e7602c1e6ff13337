// The desktop mixer through a CPU move that asks for the same click five times in
// one frame, recorded with SDL's disk audio driver: the trace still shows every
// request, the recording holds the sound, and no sample clips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_output.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

constexpr int kRate = 44100;  // the mixer's: signed 16-bit stereo

std::string runCapturingStdout(const std::string& command) {
    int status = -1;
    std::string out = commandOutput(command, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

std::vector<std::int16_t> readSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(SoundClipTest, IdenticalEffectsOfOneFrameDoNotStack) {
    std::string recording = testing::TempDir() + "stacked_clicks_" + std::to_string(getpid()) + ".raw";
    std::remove(recording.c_str());
    std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording + " " +
                          kNoughtsProgram + " replay " + kTestDir + "/stacked_clicks.replay --window 2>/dev/null";
    std::string trace = runCapturingStdout(command);
    EXPECT_EQ(countOf(trace, "5.500 effect Click_3.mp3"), 5u) << trace;

    std::vector<std::int16_t> samples = readSamples(recording);
    ASSERT_GE(samples.size(), size_t{6} * kRate * 2) << "the recording stops before the stacked clicks";
    // The disk driver falls behind real time on a busy machine, so where the clicks
    // land in the recording moves: the whole recording is searched. The script waits
    // long enough after the clicks for a writer that has fallen behind to mix them.
    int clipped = 0, loudest = 0;
    for (std::int16_t sample : samples) {
        int value = sample;
        if (value == 32767 || value == -32768) ++clipped;
        loudest = std::max(loudest, std::abs(value));
    }
    EXPECT_EQ(clipped, 0);
    // Louder than the music ever is on its own (it peaks near 8,300): the effects are there.
    EXPECT_GT(loudest, 9000);
    std::remove(recording.c_str());
}

}  // namespace
}  // namespace desktop_test
