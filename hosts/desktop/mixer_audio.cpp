#include "hosts/desktop/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "hosts/desktop/asset_stream.h"

namespace desktop {
namespace {

constexpr const char* kTag = "desktop";
constexpr int kChannels = 16;  // the mixer's, for effects at once
constexpr int kRate = 44100, kOutputChannels = 2;

void warn(const char* what, const std::string& file) {
    engine::logPrint(engine::LogPriority::Warn, kTag, "%s %s: %s", what, file.c_str(), Mix_GetError());
}

// Pan 0.5 calls this with 0.5 and 1.5: the left side gets 128, the right is clamped to 1 and gets
// 255.
std::uint8_t volumeOf(float share) { return static_cast<std::uint8_t>(std::lround(255 * std::clamp(share, 0.0f, 1.0f))); }

}  // namespace

MixerAudio::MixerAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "no sound device (%s): playing silently", SDL_GetError());
        return;
    }
    // With no device at all, opening the default one would only make the sound library complain.
    if (SDL_GetNumAudioDevices(0) == 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "no sound device: playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    // Mixed in floating point, which the mixer sums without clipping, so that the
    // limiter sees the whole sum; SDL turns it into the device's format after.
    if (Mix_OpenAudio(kRate, AUDIO_F32SYS, kOutputChannels, 1024) != 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "no sound device (%s): playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    limitTheMix();
    open_ = true;
}

// The limiter on the mixed stream, where the music and every effect have been summed.
void MixerAudio::limitTheMix() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "the mix is not in floating point: sounds that stack may clip");
        return;
    }
    limiter_ = std::make_unique<MixLimiter>(MixLimiter::Settings{.channels = channels, .rate = rate});
    Mix_SetPostMix(
        [](void* limiter, Uint8* stream, int bytes) {
            auto* mix = static_cast<MixLimiter*>(limiter);
            const std::size_t samples = static_cast<std::size_t>(bytes) / sizeof(float);
            mix->process(reinterpret_cast<float*>(stream), samples / static_cast<std::size_t>(mix->channels()));
        },
        limiter_.get());
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    // Playback stops before the sounds are freed, and they are freed while the mixer is still
    // open. The maps can hold nulls from failed loads.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    for (auto& [file, music] : music_) {
        if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* MixerAudio::music(const std::string& file) {
    if (auto found = music_.find(file); found != music_.end()) return found->second;
    // Without a stream the library would name only a missing source: the stream's reason says more.
    SDL_RWops* stream = openAssetStream(file);
    Mix_Music* loaded = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (!loaded) warn("cannot load music", file);
    music_.emplace(file, loaded);
    return loaded;
}

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
    if (!open_) return nullptr;
    if (auto found = chunks_.find(file); found != chunks_.end()) return found->second;
    // Without a stream the library would name only a missing source: the stream's reason says more.
    SDL_RWops* stream = openAssetStream(file);
    Mix_Chunk* loaded = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (!loaded) warn("cannot decode effect", file);
    chunks_.emplace(file, loaded);
    return loaded;
}

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!open_) return;
    if (Mix_Music* track = music(file)) Mix_PlayMusic(track, loop ? -1 : 0);
}

void MixerAudio::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void MixerAudio::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}

unsigned MixerAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* effect = chunk(file);
    if (!effect) return 0;
    if (pitch != 1.0f && !pitchReported_) {
        pitchReported_ = true;
        engine::logPrint(engine::LogPriority::Warn, kTag, "effects play at pitch 1 only (asked for %.2f)", pitch);
    }
    int channel = Mix_PlayChannel(-1, effect, loop ? -1 : 0);
    // With all 16 channels busy the effect is dropped, and 0 says that nothing was started.
    if (channel < 0) return 0;
    // A channel keeps its volume for the next effect, so it is set on each play; gain 0.5 gives 64
    // of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(gain, 0.0f, 1.0f))));
    // Pan -1 is all left, 1 all right; the nearer side stays at full volume.
    Mix_SetPanning(channel, volumeOf(1 - pan), volumeOf(1 + pan));
    return static_cast<unsigned>(channel) + 1;
}

void MixerAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

}  // namespace desktop
