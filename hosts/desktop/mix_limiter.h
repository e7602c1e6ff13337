// A look-ahead peak limiter for the mix, where sounds stack: the music, a mark's click
// and the round end's fanfare and shimmer together can sum past full scale, which the
// sound device would clip. Each frame leaves `lookahead` frames late, scaled so that no
// sample exceeds the ceiling: the gain falls smoothly over the look-ahead before a
// peak and comes back with the release time after it. A mix that stays under the
// ceiling passes unchanged (only delayed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace desktop {

class MixLimiter {
public:
    struct Settings {
        int channels = 2;           // interleaved
        int rate = 44100;           // frames a second
        int lookahead = 64;         // frames (1.5 ms at 44.1 kHz)
        float ceiling = 0.891f;     // of full scale: -1 dBFS
        float releaseSeconds = 0.1f;
    };
    explicit MixLimiter(Settings settings);

    // Limits interleaved samples in place.
    void process(float* samples, std::size_t frames);
    int channels() const { return settings_.channels; }

private:
    void limitOne(float* frame);

    Settings settings_;
    float releaseStep_;  // of the gain's distance to 1, each frame
    std::vector<float> delayed_;        // the last `lookahead` frames, a ring
    std::vector<float> neededGains_;    // each delayed frame's own largest gain, a ring
    std::vector<float> windowMinima_;   // the last lookahead + 1 sliding minima, a ring
    double minimaSum_;
    std::deque<std::pair<std::uint64_t, float>> minimum_;  // the sliding minimum's candidates
    std::uint64_t frame_ = 0;
    float gain_ = 1;
};

}  // namespace desktop
