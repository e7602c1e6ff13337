// A headless game showing one board scene: the globals back at their start values,
// a view set up as the start step sets it up, the running board's record, and taps
// on the board's cells and buttons given in the board's own design units.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/counters.h"
#include "app/globals.h"
#include "board/BoardScene.h"
#include "board/board_lines.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "hosts/headless/headless_host.h"
#include "tests/support/game_harness.h"

class BoardFixture : public ::testing::Test {
protected:
    using SceneFactory = std::unique_ptr<engine::Scene> (*)();

    void SetUp() override { harness::resetGlobals(); }
    void TearDown() override {
        host.reset();
        harness::resetGlobals();
    }

    // A fresh game on a screen of the given pixels, running the board first; the
    // random values come before the board's own draws (the mark style first).
    void open(SceneFactory makeBoard, std::initializer_list<std::uint32_t> randoms = {0},
              engine::Size screen = {768, 1024}) {
        host.reset();
        headless::Options options;
        options.screen = screen;
        host = std::make_unique<headless::HeadlessHost>(std::move(options));
        host->queueRandom(randoms);
        harness::runFirstScene(makeBoard);
    }

    BoardScene& board() const {
        engine::Scene* scene = engine::Director::instance().runningScene();
        auto* layer = scene && !scene->children().empty() ? dynamic_cast<BoardScene*>(scene->children().front().get())
                                                          : nullptr;
        if (!layer) throw std::runtime_error("no board is running");
        return *layer;
    }
    const BoardRecord& record() const { return board().record(); }

    void tapAt(DesignPoint design) {
        host->tapDesign({design.x * record().designScaleX, design.y * record().designScaleY});
    }
    void tapCell(int cell) { tapAt(cellCentre(cell)); }
    void tapCells(std::initializer_list<int> cells) {
        for (int cell : cells) tapCell(cell);
    }
    void tapStartButton() { tapAt({384, 212}); }
    void tapBackButton() { tapAt(board().traits().backButtonAt); }
    void tapRestartButton() { tapAt({660, 870}); }

    void advanceTo(double seconds) { host->advance(seconds - host->time()); }

    // The cells whose mark of the side is shown.
    std::vector<int> marksShown(int side) const {
        std::vector<int> cells;
        for (int k = 1; k <= 9; ++k) {
            if ((side == 1 ? record().p1Marks : record().p2Marks)[k]->isVisible()) cells.push_back(k);
        }
        return cells;
    }
    std::vector<int> linesShown() const {
        std::vector<int> lines;
        for (int k = 1; k <= 8; ++k) {
            if (record().lineSprites[k]->isVisible()) lines.push_back(k);
        }
        return lines;
    }
    std::string labelText(int k) const { return record().scoreLabels[k]->getString(); }
    // Debug lines other than touch points: the names of completed lines.
    size_t lineNamesLogged() const {
        return host->countTraced("log D engine ", true) - host->countTraced("log D engine X==>", true);
    }
    static int stored(const std::string& key) { return engine::store().getIntegerForKey(key); }

    std::unique_ptr<headless::HeadlessHost> host;
};
