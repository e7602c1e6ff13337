// The end of a round and the scoreboard: after every mark the line check finds the
// first complete line (a win) or a full board (a draw), credits the mode's counter,
// shows and stores the counters, celebrates and schedules the round end panel.
#include <limits>
#include <string>

#include "app/scene_helpers.h"
#include "board/BoardScene.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/store.h"

namespace {

constexpr float kPanelDelay = 1.0f;
constexpr int kCelebrationZ = 100;

void storeCounter(const Counter& counter) {
    engine::store().setIntegerForKey(counter.key, *counter.value);
    engine::store().flush();
}

// A round credited: the counter stops at the largest int rather than wrap round.
void raise(int* counter) {
    if (*counter < std::numeric_limits<int>::max()) ++*counter;
}

}  // namespace

void BoardScene::COMPARE_P12() {
    if (!boardActive) return;
    for (int k = 1; k <= 8; ++k) {
        if (holdsLine(p1Cells, k) || holdsLine(p2Cells, k)) {
            engine::logDebug("%s", kLines[k].name);
            winningLine = k;
            SHOW_LINE();
            return;
        }
    }
    if (moveCount != 9) return;
    raise(traits_.counters.draws.value);
    completeStatus->setTexture("Complete_Status_3.png");
    SCORE_UPDATE();
    describeResult(0);
    celebrate();
}

// The winner is found from the board again; on a board where both sides hold a
// line, player one is credited.
void BoardScene::SHOW_LINE() {
    boardActive = false;
    if (firstCompleteLine(p1Cells) != 0) {
        raise(traits_.counters.p1Wins.value);
        starter = 1;
    } else if (firstCompleteLine(p2Cells) != 0) {
        raise(traits_.counters.p2Wins.value);
        starter = 2;
    }
    if (winningLine != 0) lineSprites[winningLine]->setVisible(true);
    if (starter == 1) completeStatus->setTexture("Complete_Status_1.png");
    else if (starter == 2) completeStatus->setTexture("Complete_Status_2.png");
    SCORE_UPDATE();
    describeResult(starter);
    celebrate();
}

// The sound, a new particle system over everything (the earlier ones stay where
// they are) and the panel one second later.
void BoardScene::celebrate() {
    playEffect("Dress_Sound.mp3");
    auto particles = engine::ParticleSystem::create("Complete_Part.plist");
    particles->setPosition(at({384, 512}));
    celebration = addChild(std::move(particles), kCelebrationZ);
    scheduleOnce(&BoardScene::SHOW_COMPLETE, kPanelDelay);
}

void BoardScene::SCORE_UPDATE() {
    showCounters();
    storeCounter(traits_.counters.p1Wins);
    storeCounter(traits_.counters.p2Wins);
    storeCounter(traits_.counters.draws);
}

void BoardScene::showCounters() {
    const ModeCounters& counters = traits_.counters;
    scoreLabels[1]->setString(std::to_string(*counters.p1Wins.value));
    scoreLabels[2]->setString(std::to_string(*counters.p2Wins.value));
    scoreLabels[3]->setString(std::to_string(*counters.draws.value));
    describeScores();
}

void BoardScene::RESTART_SCORE() {
    *traits_.counters.p1Wins.value = 0;
    *traits_.counters.p2Wins.value = 0;
    *traits_.counters.draws.value = 0;
    SCORE_UPDATE();
    announceScoresReset();
}

void BoardScene::playEffect(const char* file) { scenes::playEffect(file); }
