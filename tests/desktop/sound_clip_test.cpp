// The desktop mixer, recorded with SDL's disk audio driver: through a CPU move that
// asks for the same click five times in one frame, the trace still shows every
// request, the recording holds the sound, and no sample clips; nor does the worst
// case of sounds that stack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

constexpr int kRate = 44100;  // the mixer's: 32-bit float stereo

std::string runCapturingStdout(const std::string& command) {
    int status = -1;
    std::string out = commandOutput(command, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

std::vector<float> readFloatSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

float loudestOf(const std::vector<float>& samples) {
    float loudest = 0;
    for (float sample : samples) loudest = std::max(loudest, std::fabs(sample));
    return loudest;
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

    std::vector<float> samples = readFloatSamples(recording);
    ASSERT_GE(samples.size(), size_t{6} * kRate * 2) << "the recording stops before the stacked clicks";
    // The disk driver falls behind real time on a busy machine, so where the clicks
    // land in the recording moves: the whole recording is searched. The script waits
    // long enough after the clicks for a writer that has fallen behind to mix them.
    float loudest = loudestOf(samples);
    EXPECT_LT(loudest, 1.0f);
    EXPECT_GT(loudest, 0.5f);  // the music and the clicks are there
    std::remove(recording.c_str());
}

// The worst case started at once on the real mixer (the music, a mark's click, the
// win's fanfare and shimmer), recorded by the disk driver: no sample goes past the
// limiter's ceiling of -1 dBFS. (Their worst timing, which the limiter has to hold
// from far past full scale, is audio_test's.)
TEST(SoundClipTest, TheWorstCaseRecordedHasNoClippedSample) {
    std::string recording = testing::TempDir() + "worst_case_" + std::to_string(getpid()) + ".raw";
    std::remove(recording.c_str());
    ASSERT_EQ(std::system((std::string(kMixRecord) + " " + kResourceDir + " " + recording).c_str()), 0);
    std::vector<float> samples = readFloatSamples(recording);
    ASSERT_GE(samples.size(), size_t{2} * kRate) << "shorter than the fanfare";
    float loudest = loudestOf(samples);
    EXPECT_LE(loudest, 0.8913f);
    EXPECT_GT(loudest, 0.5f);  // the sounds are there
    std::remove(recording.c_str());
}

}  // namespace
}  // namespace desktop_test
