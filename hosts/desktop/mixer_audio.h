// The engine's audio player on SDL2_mixer: background music streamed from its mp3
// (looping or once, pause, resume), effects decoded once into chunks and played on
// free channels with loop, pan and gain (pitch 1 only: the mixer cannot shift it),
// the sum mixed in floating point through a limiter (mix_limiter.h), so it never clips.
// With no sound device the player says so once in the log and stays silent.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "hosts/desktop/mix_limiter.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

class MixerAudio final : public engine::AudioPlayer {
public:
    MixerAudio();  // opens the default sound device
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool hasDevice() const { return open_; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // The id is the mixer channel plus one.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // The decoded effect of a file, decoded on first use; null when it cannot be.
    Mix_Chunk* chunk(const std::string& file);

private:
    Mix_Music* music(const std::string& file);
    void limitTheMix();

    bool open_ = false;
    bool pitchReported_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    std::unique_ptr<MixLimiter> limiter_;  // on the mix, once it is open
};

}  // namespace desktop
