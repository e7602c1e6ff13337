// The audio player the game talks to. A host supplies the implementation; until one
// is installed every request is silently dropped.
#pragma once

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
// once per frame: identical copies started together would stack at full gain and
// clip. A repeat in the same frame gets the first copy's id. Frames are told apart
// by the director's virtual time, which stands still within one frame.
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
        double time;
        unsigned id;
    };
    std::unique_ptr<AudioPlayer> device_;
    std::unordered_map<std::string, Started> lastStart_;
};

AudioPlayer& audio();
void setAudioPlayer(std::unique_ptr<AudioPlayer> player);

}  // namespace engine
