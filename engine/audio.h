// The audio player the game talks to. A host supplies the implementation; until one
// is installed every request is silently dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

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

// Passes every request on to a device player, but plays each effect file at most
// once per piece of the engine's work (a frame, a touch, a key, a lifecycle step):
// identical copies started together would stack at full gain and clip. A repeat
// within one piece of work gets the first copy's id. Pieces of work are told apart
// by the director's work count, not by virtual time: a touch handled while the game
// rests comes at the time of the last frame, and its sound is its own.
class OncePerFrameEffects final : public AudioPlayer {
public:
    explicit OncePerFrameEffects(std::unique_ptr<AudioPlayer> device) : device_(std::move(device)) {}
    void playBackgroundMusic(const std::string& file, bool loop) override { device_->playBackgroundMusic(file, loop); }
    void pauseBackgroundMusic() override { device_->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { device_->resumeBackgroundMusic(); }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override { device_->pauseAllEffects(); }
    void resumeAllEffects() override { device_->resumeAllEffects(); }
    AudioPlayer& device() { return *device_; }

private:
    struct Started {
        std::uint64_t work;
        unsigned id;
    };
    std::unique_ptr<AudioPlayer> device_;
    std::unordered_map<std::string, Started> lastStart_;
};

AudioPlayer& audio();
void setAudioPlayer(std::unique_ptr<AudioPlayer> player);

}  // namespace engine
