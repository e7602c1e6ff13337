// Effects coalesced per frame: the device hears one copy of a file per frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio.h"
#include "engine/director.h"

using namespace engine;

namespace {

struct Recorder final : AudioPlayer {
    std::vector<std::string>* effects;
    explicit Recorder(std::vector<std::string>* out) : effects(out) {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    unsigned playEffect(const std::string& file, bool, float, float, float) override {
        effects->push_back(file);
        return static_cast<unsigned>(effects->size());
    }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

TEST(OncePerFrameEffects, PlaysEachFileOncePerFrame) {
    Director::instance().reset();
    std::vector<std::string> heard;
    OncePerFrameEffects audio(std::make_unique<Recorder>(&heard));

    const unsigned first = audio.playEffect("Click_1.mp3", false, 1, 0, 1);
    EXPECT_EQ(audio.playEffect("Click_1.mp3", false, 1, 0, 1), first);
    audio.playEffect("Click_2.mp3", false, 1, 0, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Click_1.mp3", "Click_2.mp3"}));

    Director::instance().mainLoop(1.0f / 60);
    EXPECT_NE(audio.playEffect("Click_1.mp3", false, 1, 0, 1), first);
    EXPECT_EQ(heard.size(), 3u);
    Director::instance().reset();
}

}  // namespace
