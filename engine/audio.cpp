/*
 * Holds the installed audio player and drops repeated effect requests within one piece of work. A
 * silent player fills the place whenever no other is installed, so callers of audio() need no null
 * check.
 */
#include "engine/audio.h"

#include "engine/director.h"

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

unsigned OncePerFrameEffects::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                         float gain) {
    const std::uint64_t work = Director::instance().workCount();
    auto found = lastStart_.find(file);
    // Only the file name is compared, so a repeat at another pitch or gain also gets the first id.
    if (found != lastStart_.end() && found->second.work == work) return found->second.id;
    const unsigned id = device_->playEffect(file, loop, pitch, pan, gain);
    lastStart_.insert_or_assign(file, Started{work, id});
    return id;
}

AudioPlayer& audio() { return *installed(); }

void setAudioPlayer(std::unique_ptr<AudioPlayer> player) {
    // The previous player is destroyed here, so a reference kept from audio() must not outlive
    // this call.
    installed() = player ? std::move(player) : std::make_unique<SilentAudio>();
}

}  // namespace engine
