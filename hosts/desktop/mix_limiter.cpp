#include "hosts/desktop/mix_limiter.h"

#include <algorithm>
#include <cmath>

namespace desktop {

MixLimiter::MixLimiter(Settings settings)
    : settings_(settings),
      releaseStep_(1 - std::exp(-1 / (settings.releaseSeconds * static_cast<float>(settings.rate)))),
      delayed_(static_cast<std::size_t>(settings.lookahead * settings.channels), 0.0f),
      neededGains_(static_cast<std::size_t>(settings.lookahead), 1.0f),
      windowMinima_(static_cast<std::size_t>(settings.lookahead + 1), 1.0f),
      minimaSum_(settings.lookahead + 1) {}

void MixLimiter::process(float* samples, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) limitOne(samples + f * static_cast<std::size_t>(settings_.channels));
}

// Takes frame n in and puts frame n - lookahead out in its place. The gain for that
// frame is the mean of the window minima of frames n - lookahead .. n, each the least
// gain any frame of its window needs; every one of those windows holds the frame
// going out, so the mean is never above the gain it needs itself.
void MixLimiter::limitOne(float* frame) {
    const auto lookahead = static_cast<std::uint64_t>(settings_.lookahead);
    const auto channels = static_cast<std::size_t>(settings_.channels);
    float peak = 0;
    for (std::size_t c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    const float needed = peak > settings_.ceiling ? settings_.ceiling / peak : 1.0f;

    while (!minimum_.empty() && minimum_.back().second >= needed) minimum_.pop_back();
    minimum_.emplace_back(frame_, needed);
    while (minimum_.front().first + lookahead < frame_) minimum_.pop_front();
    float& oldestMinimum = windowMinima_[frame_ % (lookahead + 1)];
    minimaSum_ += minimum_.front().second - oldestMinimum;
    oldestMinimum = minimum_.front().second;
    const float smoothed = static_cast<float>(minimaSum_ / static_cast<double>(lookahead + 1));

    // The frame going out, and its own gain: the last word, whatever the rounding of the mean.
    const std::size_t slot = frame_ % lookahead;
    float* out = &delayed_[slot * channels];
    const float outNeeds = neededGains_[slot];
    neededGains_[slot] = needed;
    gain_ = std::min({smoothed, gain_ + (1 - gain_) * releaseStep_, outNeeds});
    for (std::size_t c = 0; c < channels; ++c) {
        const float going = out[c];
        out[c] = frame[c];
        frame[c] = going * gain_;
    }
    ++frame_;
}

}  // namespace desktop
