#include "engine/audio.h"

namespace engine {
namespace {

class SilentAudio final : public AudioPlayer {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

std::unique_ptr<AudioPlayer>& installed() {
    static std::unique_ptr<AudioPlayer> player = std::make_unique<SilentAudio>();
    return player;
}

}  // namespace

AudioPlayer& audio() { return *installed(); }

void setAudioPlayer(std::unique_ptr<AudioPlayer> player) {
    installed() = player ? std::move(player) : std::make_unique<SilentAudio>();
}

}  // namespace engine
