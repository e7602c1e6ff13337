// The sound path on SDL's dummy audio driver: every mp3 asset decodes and plays as an
// effect and as music; music pauses and resumes; effects loop, take their gain, and
// pause and resume together; the music, a click and the win's sounds at their worst
// timing never clip through the mix's limiter;
// with no sound device everything is silent and said once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "hosts/desktop/mixer_audio.h"
#include "hosts/posix/asset_folder.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

using desktop::MixerAudio;

std::vector<std::string> soundAssets() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kResourceDir)) {
        if (entry.path().extension() == ".mp3") files.push_back(entry.path().filename().string());
    }
    return files;
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        engine::setAssetReader(posix::openAssetFolder(kResourceDir));
        engine::setLogSink([this](engine::LogPriority, std::string_view tag, std::string_view message) {
            log.push_back(std::string(tag) + " " + std::string(message));
        });
    }
    void TearDown() override { engine::setLogSink(nullptr); }
    std::vector<std::string> log;
};

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (old_.empty()) {
            unsetenv(name_);
        } else {
            setenv(name_, old_.c_str(), 1);
        }
    }

private:
    const char* name_;
    std::string old_;
};

TEST_F(AudioTest, EverySoundAssetDecodesAndPlays) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    auto files = soundAssets();
    ASSERT_GE(files.size(), 5u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Mix_Chunk* chunk = audio.chunk(file);
        ASSERT_NE(chunk, nullptr);
        EXPECT_GT(chunk->alen, 0u);
        unsigned id = audio.playEffect(file, false, 1, 0, 1);
        ASSERT_GT(id, 0u);
        EXPECT_EQ(Mix_Playing(static_cast<int>(id) - 1), 1);
        EXPECT_EQ(audio.chunk(file), chunk);  // decoded once
        audio.playBackgroundMusic(file, false);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
    }
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(AudioTest, MusicLoopsPausesAndResumes) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    MixerAudio audio;
    audio.playBackgroundMusic("BG.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(AudioTest, EffectsLoopTakeTheirGainAndPauseTogether) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    MixerAudio audio;
    int looping = static_cast<int>(audio.playEffect("Click_1.mp3", true, 1, -1, 0.5f)) - 1;
    int once = static_cast<int>(audio.playEffect("magic_effect.mp3", false, 2, 1, 1)) - 1;
    ASSERT_GE(looping, 0);
    ASSERT_GE(once, 0);
    EXPECT_EQ(Mix_Volume(looping, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(once, -1), MIX_MAX_VOLUME);
    SDL_Delay(400);  // twice the click's length: a looping effect is still on
    EXPECT_EQ(Mix_Playing(looping), 1);
    audio.pauseAllEffects();
    EXPECT_EQ(Mix_Paused(looping), 1);
    audio.resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    // Another pitch than 1 plays at 1, and that is said once.
    audio.playEffect("Click_2.mp3", false, 0.5f, 0, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("desktop effects play at pitch 1 only", 0), 0u) << log[0];
}

// A decoded sound at the mixer's format: 32-bit floats, two interleaved channels.
struct Decoded {
    std::string file;
    const float* samples;
    size_t frames;
    float at(size_t frame) const { return samples[2 * frame]; }
    // The frame of the sound's extreme of one sign (+1 or -1).
    size_t extreme(float sign) const {
        size_t best = 0;
        for (size_t f = 0; f < frames; ++f) best = sign * at(f) > sign * at(best) ? f : best;
        return best;
    }
};

Decoded decode(MixerAudio& audio, const std::string& file) {
    Mix_Chunk* chunk = audio.chunk(file);
    EXPECT_NE(chunk, nullptr) << file;
    if (!chunk) return {file, nullptr, 0};
    return {file, reinterpret_cast<const float*>(chunk->abuf), chunk->alen / (2 * sizeof(float))};
}

// The worst timing of all: the music, a mark's click and the round end's fanfare and
// shimmer with their extremes of one sign on one sample, mixed as the sound library
// mixes a buffer (in floating point, unclipped), sum past full scale; through the
// mix's limiter no sample reaches its ceiling.
TEST_F(AudioTest, TheMusicAClickAndTheWinsSoundsTogetherNeverClip) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    MixerAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    std::vector<Decoded> together;
    for (const char* file : {"BG.mp3", "Click_3.mp3", "Dress_Sound.mp3", "magic_effect.mp3"}) {
        together.push_back(decode(audio, file));
        ASSERT_NE(together.back().samples, nullptr);
    }
    const desktop::MixLimiter::Settings settings;
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        size_t first = SIZE_MAX, frames = SIZE_MAX;
        for (const Decoded& sound : together) first = std::min(first, sound.extreme(sign));
        for (const Decoded& sound : together) frames = std::min(frames, sound.frames - (sound.extreme(sign) - first));
        std::vector<float> mixed(2 * frames, 0);
        for (const Decoded& sound : together) {
            const float* from = sound.samples + 2 * (sound.extreme(sign) - first);
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(mixed.data()), reinterpret_cast<const Uint8*>(from),
                               AUDIO_F32SYS, static_cast<Uint32>(2 * sizeof(float) * frames), MIX_MAX_VOLUME);
        }
        EXPECT_GT(sign * mixed[2 * first], 1.5f) << "the extremes fall together, far past full scale";
        desktop::MixLimiter limiter(settings);
        limiter.process(mixed.data(), frames);
        float loudest = 0;
        for (float sample : mixed) loudest = std::max(loudest, std::fabs(sample));
        EXPECT_LE(loudest, settings.ceiling);
    }
}

TEST_F(AudioTest, WithoutSoundDeviceAllIsSilentAndSaidOnce) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    MixerAudio audio;
    EXPECT_FALSE(audio.hasDevice());
    audio.playBackgroundMusic("BG.mp3", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    EXPECT_EQ(audio.playEffect("Click_1.mp3", false, 1, 0, 1), 0u);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no sound device"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace desktop_test
