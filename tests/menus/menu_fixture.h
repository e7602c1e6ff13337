// A headless game for the menu tests: the music switch back on, a view of a chosen
// screen, and the running scene's sprites read back from the host's dump.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "hosts/headless/headless_host.h"
#include "tests/support/game_harness.h"

struct SpriteState {
    float x = 0, y = 0, scaleX = 0, scaleY = 0;
};

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MUSIC = 1;
        useScreen({768, 1024});
    }
    void TearDown() override {
        host.reset();
        MUSIC = 1;
    }

    // A fresh game on a screen of the given pixels; the previous one ends first.
    void useScreen(engine::Size pixels) {
        host.reset();
        headless::Options options;
        options.screen = pixels;
        host = std::make_unique<headless::HeadlessHost>(std::move(options));
    }

    // Builds and runs a scene first, on a view set up as the start step sets it up.
    void runFirst(harness::SceneFactory makeScene) { harness::runFirstScene(makeScene); }

    // Advances the virtual clock to an absolute time.
    void advanceTo(double seconds) { host->advance(seconds - host->time()); }

    // Where the running scene shows a picture now; empty when it shows none.
    std::optional<SpriteState> sprite(const std::string& file) {
        size_t first = host->trace().size();
        host->dump();
        const auto& lines = host->trace();
        for (size_t i = first; i < lines.size(); ++i) {
            char name[128] = {};
            SpriteState s;
            if (std::sscanf(lines[i].c_str(), "%*f sprite %127s %f %f %f %f", name, &s.x, &s.y, &s.scaleX, &s.scaleY) ==
                    5 &&
                file == name)
                return s;
        }
        return std::nullopt;
    }

    std::vector<std::string> drawnInOrder() { return harness::drawnInOrder(*host); }

    // The sprite or particle system of a file in the running scene's layer (the
    // scene being left, during a fade); null when there is none.
    template <class T = engine::Sprite>
    T* nodeOf(const std::string& file) {
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        for (const auto& child : scene->children().front()->children()) {
            auto* node = dynamic_cast<T*>(child.get());
            if (node && node->file() == file) return node;
        }
        return nullptr;
    }

    std::string runningSceneName() const {
        engine::Scene* scene = engine::Director::instance().runningScene();
        return scene ? scene->contentName() : "";
    }

    std::unique_ptr<headless::HeadlessHost> host;
};
