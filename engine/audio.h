// The audio player the game talks to. A host supplies the implementation; until one
// is installed every request is silently dropped.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Returns an id for the playing effect (0 when it could not be played).
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

AudioPlayer& audio();
void setAudioPlayer(std::unique_ptr<AudioPlayer> player);

}  // namespace engine
