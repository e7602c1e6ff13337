// The board scene's build step: starting values, listeners, and every sprite and
// label of the scene laid out in design space (see BoardScene.h).
#include "board/BoardScene.h"

#include <string>

#include "app/scene_helpers.h"
#include "engine/label.h"
#include "engine/random.h"
#include "engine/sprite.h"

namespace {

constexpr DesignPoint kParked = {50000, 50000};  // far outside the screen
constexpr std::uint8_t kFrameOpacity = 100;
constexpr int kMarkStyles = 4;

std::string markPicture(int side, int style) {
    return "Player" + std::to_string(side) + "_" + std::to_string(style) + ".png";
}

}  // namespace

const char* BoardScene::turnPicture(int side) { return side == 1 ? "Turn_P1.png" : "Turn_P2.png"; }

BoardScene::~BoardScene() = default;

bool BoardScene::init() {
    if (!Layer::init()) return false;
    boardActive = true;
    starter = 2;
    resetRoundState();
    listenForBackKey();
    visibleSize = engine::Director::instance().getVisibleSize();
    const scenes::DesignScale scale = scenes::designScaleOf(visibleSize);
    designScaleX = scale.x;
    designScaleY = scale.y;
    addFixedPictures();
    addScoreLabels();
    addCellSprites();
    pictureMarks(engine::randomRange(1, 1 + kMarkStyles));
    addLineSprites();
    addRoundEndPanel();
    describeBoard();
    SCORE_UPDATE();
    listenForTouches();
    openFirstRound();
    return true;
}

// The values a round starts from; the extra fields only where the mode keeps them.
void BoardScene::resetRoundState() {
    moveCount = 0;
    winningLine = 0;
    if (traits_.extras.p1MoveCount) p1MoveCount = 0;
    for (int k = 1; k <= 9; ++k) {
        cellFree[k] = true;
        if (traits_.extras.freeOfP1) freeOfP1[k] = true;
        if (traits_.extras.freeOfP2) freeOfP2[k] = true;
        p1Cells[k] = false;
        p2Cells[k] = false;
    }
}

engine::Sprite* BoardScene::addSprite(const std::string& file, DesignPoint design, int zOrder) {
    auto sprite = engine::Sprite::create(file);
    sprite->setScale(designScaleX, designScaleY);
    sprite->setPosition(at(design));
    return addChild(std::move(sprite), zOrder);
}

void BoardScene::addFixedPictures() {
    background = addSprite("mainscreen_bg.png", {0, 0}, 0);
    background->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    if (traits_.statusBanner) statusBanner = addSprite(traits_.statusBanner, {384, 920}, 0);
    backButton = addSprite("BACK_BTN.png", traits_.backButtonAt, 5);
    restartButton = addSprite("RESTART_BTN.png", {660, 870}, 5);
    boardSprite = addSprite("PS_Board.png", {384, 512}, 0);
    turnIndicator = addSprite(turnPicture(traits_.firstTurn), {384, 850}, 0);
    scorePanel = addSprite("Panel.png", {384, 0}, 0);
    scorePanel->setAnchorPoint({0.5f, 0});
}

void BoardScene::addScoreLabels() {
    for (int k = 1; k <= 3; ++k) {
        auto label = engine::Label::createWithTTF("0", "arial.ttf", 60, {}, engine::TextHAlignment::Left,
                                                  engine::TextVAlignment::Top);
        label->setScale(designScaleX, designScaleY);
        scoreLabels[k] = addChild(std::move(label), 2);
    }
    const DesignPoint labelAt[4] = {{0, 0}, {158, 60}, {384, 60}, {615, 60}};
    for (int k = 1; k <= 3; ++k) scoreLabels[k]->setPosition(at(labelAt[k]));
}

void BoardScene::addCellSprites() {
    for (int k = 1; k <= 9; ++k) {
        cellBoxes[k] = addSprite("Player_Box.png", {0, 0}, 2);
        p1Marks[k] = addSprite(markPicture(1, 1), {0, 0}, 2);
        p2Marks[k] = addSprite(markPicture(2, 1), {0, 0}, 2);
        cellBoxes[k]->setVisible(false);
        p1Marks[k]->setVisible(false);
        p2Marks[k]->setVisible(false);
    }
}

// Both sides' marks come from one style for the whole visit; then the three sprites
// of each cell are placed on its centre.
void BoardScene::pictureMarks(int markStyle) {
    for (int k = 1; k <= 9; ++k) {
        p1Marks[k]->setTexture(markPicture(1, markStyle));
        p2Marks[k]->setTexture(markPicture(2, markStyle));
    }
    for (int k = 1; k <= 9; ++k) cellBoxes[k]->setPosition(at(cellCentre(k)));
    for (int k = 1; k <= 9; ++k) p1Marks[k]->setPosition(at(cellCentre(k)));
    for (int k = 1; k <= 9; ++k) p2Marks[k]->setPosition(at(cellCentre(k)));
}

void BoardScene::addLineSprites() {
    for (int k = 1; k <= 8; ++k) {
        lineSprites[k] = addSprite("Player_Line_" + std::to_string(k) + ".png", {0, 0}, 3);
        lineSprites[k]->setVisible(false);
    }
    for (int k = 1; k <= 8; ++k) lineSprites[k]->setPosition(at(linePictureAt(k)));
}

// The panel waits far off screen, invisible: backdrop transparent, the rest at scale 0.
void BoardScene::addRoundEndPanel() {
    completeBackground = addSprite("Complete_BG.png", kParked, 10);
    completeBackground->setOpacity(0);
    completeFrame = addSprite("Complete_Frame.png", kParked, 10);
    completeFrame->setScale(0, 0);
    completeFrame->setOpacity(kFrameOpacity);
    completeStatus = addSprite("Complete_Status_1.png", kParked, 10);
    completeStatus->setScale(0, 0);
    startButton = addSprite("Start_BTN.png", kParked, 10);
    startButton->setScale(0, 0);
}

// The first round: player one opens the two-player board; the CPU opens the others
// half a second after the build.
void BoardScene::openFirstRound() {
    turn = traits_.firstTurn;
    if (turn == 2 && traits_.cpuLevel) scheduleOnce(&BoardScene::GO_CPU_TURN, kCpuDelay);
    announceTurn();
}
