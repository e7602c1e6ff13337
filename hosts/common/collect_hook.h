// The director's frames for the frame pacer, with a host's own work each time a frame
// is collected: the keys' focus following the scene and its ring added on top (the
// desktop), the page's elements mirrored (the browser).
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "hosts/common/frame_pacer.h"

namespace common {

class CollectHook final : public PacedGame {
public:
    using After = std::function<void(engine::DrawList&)>;
    explicit CollectHook(After after, std::unique_ptr<PacedGame> game = directorGame())
        : after_(std::move(after)), game_(std::move(game)) {}

    double interval() const override { return game_->interval(); }
    bool running() const override { return game_->running(); }
    bool idle() const override { return game_->idle(); }
    double untilNextTimer() const override { return game_->untilNextTimer(); }
    void step(float seconds) override { game_->step(seconds); }
    void collect(engine::DrawList& list) const override {
        game_->collect(list);
        after_(list);
    }

private:
    After after_;
    std::unique_ptr<PacedGame> game_;
};

}  // namespace common
