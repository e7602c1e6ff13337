// The round end panel and the next round on a two-player board: the timeline from the
// deciding move (panel after 1 s, input paused while it enters and leaves, the next
// round 1 s after the start button), the panel's poses, one turn of the frame however
// many rounds, and the celebrations that stay in the scene at no cost once finished.
#include <cmath>
#include <limits>
#include <vector>

#include "board/Player_2_Scene.h"
#include "board_fixture.h"
#include "engine/particle_system.h"

namespace {

using Cells = std::vector<int>;

class RoundEnd : public BoardFixture {
protected:
    // Player one takes the bottom row at the current time.
    void playerOneWins() { tapCells({1, 4, 2, 5, 3}); }

    std::vector<const engine::ParticleSystem*> celebrations() const {
        // Finished ones have retired from the frame loop; they are the older ones.
        std::vector<const engine::ParticleSystem*> found;
        for (const auto* list : {&board().retiredChildren(), &board().children()}) {
            for (const auto& child : *list) {
                if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(child.get())) found.push_back(particles);
            }
        }
        return found;
    }
};

TEST_F(RoundEnd, PanelComesOneSecondAfterTheWinAndInputWaitsForIt) {
    open(&Player_2_Scene::createScene);
    playerOneWins();
    advanceTo(0.98);
    EXPECT_FALSE(host->traced("effect magic_effect.mp3"));
    advanceTo(1.0);
    EXPECT_EQ(host->trace().back(), "1.000 effect magic_effect.mp3");

    advanceTo(1.5);  // entering: the start button and the back key are not heard
    host->clearTrace();
    tapStartButton();
    host->key(engine::KeyCode::Back);
    EXPECT_TRUE(host->events().empty());

    advanceTo(2.0);
    EXPECT_EQ(record().completeFrame->position(), engine::Vec2(384, 612));
    EXPECT_FLOAT_EQ(record().completeFrame->scaleX(), 1.0f);
    EXPECT_EQ(record().completeBackground->opacity(), 255);
    EXPECT_EQ(record().completeStatus->position(), engine::Vec2(384, 612));
    EXPECT_EQ(record().startButton->position(), engine::Vec2(384, 212));
    EXPECT_FLOAT_EQ(record().startButton->scaleY(), 1.0f);
    tapCell(9);  // the board does not answer while the panel is up
    EXPECT_TRUE(record().cellFree[9]);
    host->clearTrace();
    tapStartButton();
    EXPECT_EQ(host->events().front(), "effect Click_1.mp3");
    EXPECT_TRUE(host->traced("jni org/kestrel/cpp/AppActivity showInterstitial ()V", true));
    EXPECT_TRUE(record().boardActive);
    host->clearTrace();
    tapStartButton();  // leaving: paused again
    EXPECT_TRUE(host->events().empty());
}

TEST_F(RoundEnd, NextRoundStartsOneSecondAfterTheButtonWithTheWinnerToMove) {
    open(&Player_2_Scene::createScene);
    playerOneWins();
    advanceTo(2.0);
    tapStartButton();
    advanceTo(2.98);
    EXPECT_EQ(marksShown(1), (Cells{1, 2, 3}));
    advanceTo(3.0);
    EXPECT_TRUE(marksShown(1).empty());
    EXPECT_TRUE(marksShown(2).empty());
    EXPECT_TRUE(linesShown().empty());
    EXPECT_EQ(record().moveCount, 0);
    EXPECT_EQ(record().winningLine, 0);
    EXPECT_EQ(record().turn, 1);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P1.png");
    EXPECT_EQ(record().completeFrame->position(), engine::Vec2(384, 512));
    EXPECT_FLOAT_EQ(record().completeFrame->scaleX(), 0.0f);
    EXPECT_FLOAT_EQ(record().startButton->scaleX(), 0.0f);
    EXPECT_EQ(record().completeBackground->opacity(), 0);
    EXPECT_EQ(labelText(1), "1");  // counters survive the new round
    tapCell(5);
    EXPECT_EQ(marksShown(1), Cells{5});
}

// A drawn first round leaves starter at 2: player two opens the next one.
TEST_F(RoundEnd, AfterADrawPlayerTwoOpensTheNextRound) {
    open(&Player_2_Scene::createScene);
    tapCells({1, 3, 2, 4, 6, 5, 7, 8, 9});
    advanceTo(0.5);
    tapBackButton();  // the board is still active for a second after a draw
    EXPECT_TRUE(host->traced("scene HelloWorld fade 0.500"));

    open(&Player_2_Scene::createScene);
    tapCells({1, 3, 2, 4, 6, 5, 7, 8, 9});
    advanceTo(2.0);
    tapStartButton();
    advanceTo(3.0);
    EXPECT_EQ(record().turn, 2);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P2.png");
    EXPECT_EQ(board().pendingTimerCount(), 0u);
    tapCell(5);
    EXPECT_EQ(marksShown(2), Cells{5});
}

// Every showing restarts the one endless turn: 36 degrees a second in every round.
TEST_F(RoundEnd, FrameKeepsOneTurnAtTenSecondsARevolution) {
    open(&Player_2_Scene::createScene);
    for (int round = 1; round <= 3; ++round) {
        const double start = host->time();
        playerOneWins();
        advanceTo(start + 2.0);
        EXPECT_EQ(record().completeFrame->runningActionCount(), 1u) << "round " << round;
        const float before = record().completeFrame->rotation();
        advanceTo(start + 3.0);
        const float turned = std::fmod(record().completeFrame->rotation() - before + 360.0f, 360.0f);
        EXPECT_NEAR(turned, 36.0f, 0.01f) << "round " << round;
        tapStartButton();
        advanceTo(start + 4.0);
    }
}

// A board where nothing moves is at rest before its first round and after one: the
// parked panel's endless turn is out of sight and leaves the frame as it is.
TEST_F(RoundEnd, BoardRestsBeforeAndAfterARoundWhileTheParkedFrameTurns) {
    auto& director = engine::Director::instance();
    auto frame = [&] {
        engine::DrawList list;
        director.collectFrame(list);
        return list.items();
    };
    open(&Player_2_Scene::createScene);
    EXPECT_TRUE(director.isIdle());
    playerOneWins();
    EXPECT_FALSE(director.isIdle());
    advanceTo(2.0);
    tapStartButton();
    advanceTo(3.0);
    EXPECT_FALSE(director.isIdle()) << "the celebration still runs";
    advanceTo(8.0);
    EXPECT_TRUE(director.isIdle());
    auto before = frame();
    const float rotation = record().completeFrame->rotation();
    advanceTo(9.0);
    EXPECT_NE(record().completeFrame->rotation(), rotation);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(director.nextTimerDue(), std::numeric_limits<double>::infinity());
}

TEST_F(RoundEnd, CelebrationsPileUpAndAFinishedOneHoldsNoParticles) {
    open(&Player_2_Scene::createScene);
    playerOneWins();
    advanceTo(2.0);
    tapStartButton();
    advanceTo(3.0);
    playerOneWins();
    host->frame();
    auto piled = celebrations();
    ASSERT_EQ(piled.size(), 2u);
    EXPECT_EQ(record().celebration, piled.back());
    EXPECT_GT(piled.back()->particleCount(), 0u);
    advanceTo(8.0);
    ASSERT_EQ(celebrations().size(), 2u);
    for (const auto* particles : celebrations()) {
        EXPECT_TRUE(particles->isFinished());
        EXPECT_EQ(particles->particleCount(), 0u);
    }
    EXPECT_EQ(board().retiredChildren().size(), 2u);  // no longer visited frame by frame
}

}  // namespace
