// The mix's limiter: a mix under its ceiling comes out unchanged, only delayed; one
// far past it comes out under it, the gain falling before the peak rather than at it;
// after the loud part the gain comes back within the release time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "hosts/desktop/mix_limiter.h"

namespace desktop_test {
namespace {

using desktop::MixLimiter;

constexpr int kRate = 44100;

// Stereo frames of a sine of this amplitude, the right channel inverted.
std::vector<float> sine(float amplitude, float hertz, int frames) {
    std::vector<float> samples;
    for (int f = 0; f < frames; ++f) {
        float value = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hertz * f / kRate));
        samples.push_back(value);
        samples.push_back(-value);
    }
    return samples;
}

float loudest(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    float most = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) most = std::max(most, std::fabs(samples[i]));
    return most;
}

TEST(MixLimiterTest, AQuietMixPassesUnchangedOnlyDelayed) {
    const MixLimiter::Settings settings;
    std::vector<float> in = sine(0.85f, 440, kRate / 10), out = in;
    MixLimiter limiter(settings);
    limiter.process(out.data(), out.size() / 2);
    const size_t delay = 2 * static_cast<size_t>(settings.lookahead);
    EXPECT_EQ(loudest(out, 0, delay), 0.0f);
    for (size_t i = delay; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - delay]) << i;
}

TEST(MixLimiterTest, AMixFarPastFullScaleStaysUnderTheCeilingAndComesBack) {
    const MixLimiter::Settings settings;
    // Half a second of three loud sounds summed (to 2.6 of full scale, in bursts), then
    // a quiet second.
    std::vector<float> loud = sine(1.2f, 220, kRate / 2), second = sine(0.9f, 660, kRate / 2),
                       third = sine(0.5f, 1320, kRate / 2);
    for (size_t i = 0; i < loud.size(); ++i) loud[i] += second[i] + third[i];
    std::vector<float> quiet = sine(0.3f, 440, kRate);
    std::vector<float> samples = loud;
    samples.insert(samples.end(), quiet.begin(), quiet.end());
    ASSERT_GT(loudest(samples), 2.0f);

    MixLimiter limiter(settings);
    // In buffers of the sound device's size, as the mixer hands them over.
    for (size_t frame = 0; frame < samples.size() / 2; frame += 1024) {
        limiter.process(samples.data() + 2 * frame, std::min<size_t>(1024, samples.size() / 2 - frame));
    }
    EXPECT_LE(loudest(samples), settings.ceiling);
    EXPECT_GT(loudest(samples, 0, loud.size()), 0.85f);  // limited, not silenced
    // Five release times after the loud part the quiet one is back to its own level.
    const size_t back = loud.size() + 2 * static_cast<size_t>(5 * settings.releaseSeconds * kRate);
    EXPECT_NEAR(loudest(samples, back), 0.3f, 0.3f * 0.01f);
}

}  // namespace
}  // namespace desktop_test
