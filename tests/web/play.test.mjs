// Whole rounds played as a player plays them, by mouse clicks and by real touch taps:
// two players, and one round against the level 1 CPU; the marks, the line and the
// scores on the canvas, the counters in the store and the log lines in the console.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withGame, shown, markShown, cellsShown, scoreRegion, difference, storeEntries} from './harness.mjs';
import {openTwoPlayers, openLevel1, twoPlayerWin, level1Round, press, sceneShown, tapCell} from './flows.mjs';

const shared = sharedBrowser({before, after});

const INPUTS = [
  {how: 'mouse', context: {}},
  {how: 'touch', context: {hasTouch: true}},
];

const labelsChanged = (before, after) => [1, 2, 3].map((k) => difference(scoreRegion(before, k), scoreRegion(after, k)) > 0.03);

for (const {how, context} of INPUTS) {
  test(`two players by ${how}: a won round, its score, the panel and the next round`, async () => {
    await withGame(shared.browser, shared.url, {context}, async (game) => {
      await openTwoPlayers(game, how);
      const fresh = await game.shot();
      assert.equal(sceneShown(fresh), 'board');
      assert.ok(shown(fresh, 'Turn_P1.png', 384, 850) > 0.8, 'player one opens');
      assert.deepEqual(cellsShown(fresh).slice(1), [0, 0, 0, 0, 0, 0, 0, 0, 0]);

      const beforeLastMove = await twoPlayerWin(game, how);
      assert.deepEqual(cellsShown(beforeLastMove).slice(1), [1, 1, 0, 2, 2, 0, 0, 0, 0]);
      await game.step(6);
      const won = await game.shot();
      assert.ok(shown(won, 'Player_Line_1.png', 384, 312) > 0.5, 'the bottom row line is shown');
      assert.deepEqual(labelsChanged(fresh, won), [true, false, false], "only player one's score changed");
      const stored = storeEntries(await game.store());
      assert.deepEqual([stored.SCORE_P1_22_KEY, stored.SCORE_P2_22_KEY, stored.SCORE_DRAW_22_KEY], [1, 0, 0]);
      assert.ok(game.linesMatching(/^D\/engine: X==>[\d.]+,Y==[\d.]+$/).length >= 5, 'every touch of the board is logged');

      await game.seconds(2.2);  // the panel comes in and input comes back
      assert.ok(shown(await game.shot(), 'Start_BTN.png', 384, 212) > 0.7, 'the round end panel is up');
      await press(game, 'start', how);
      await game.seconds(1.3);
      const next = await game.shot();
      assert.deepEqual(cellsShown(next).slice(1), [0, 0, 0, 0, 0, 0, 0, 0, 0], 'the next round starts empty');
      assert.ok(shown(next, 'Turn_P1.png', 384, 850) > 0.8, 'the winner opens the next round');
      await tapCell(game, 5, how);
      assert.ok(markShown(await game.shot(), 1, 5) > 0.6, "player one's mark in the middle");
    });
  });

  test(`level 1 by ${how}: a round against the CPU to its end, counted and shown`, async () => {
    await withGame(shared.browser, shared.url, {context}, async (game) => {
      await openLevel1(game, how);
      const board = await game.shot();
      assert.equal(sceneShown(board), 'level1');
      assert.equal(cellsShown(board).filter((side) => side === 2).length, 1, 'the CPU has opened the round');
      // The CPU's click is played (once its sound is decoded).
      await game.page.waitForFunction(() => window.noughts.audioLog.some(({kind, file}) => kind === 'effect' && file.endsWith('Click_3.mp3')));

      const counters = await level1Round(game, how);
      const keys = ['SCORE_P1_1_KEY', 'SCORE_P2_1_KEY', 'SCORE_DRAW_1_KEY'];
      const counts = keys.map((key) => counters[key]);
      assert.equal(counts.reduce((a, b) => a + b, 0), 1, `one round counted: ${counts}`);
      await game.seconds(2.2);  // the round end panel comes in and input comes back
      const sounds = (await game.audioLog()).map(({file}) => file.replace(/.*\//, ''));
      for (const sound of ['Dress_Sound.mp3', 'magic_effect.mp3']) assert.ok(sounds.includes(sound), `${sound} in ${sounds}`);
      // The CPU plays its click at every random draw, several in one frame when it
      // hits taken cells: one copy a frame is heard.
      const clickFrames = (await game.audioLog()).filter(({file}) => file.endsWith('Click_3.mp3')).map(({frame}) => frame);
      assert.equal(new Set(clickFrames).size, clickFrames.length, `one CPU click a frame: ${clickFrames}`);
      await press(game, 'start', how);
      await game.seconds(1.5);  // the next round, the celebration over
      const changed = labelsChanged(board, await game.shot());
      assert.deepEqual(changed, counts.map((count) => count === 1), "the counted side's label changed, and only it");
    });
  });
}
