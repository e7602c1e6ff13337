// Two tabs of the game on one site, each run by a process of its own, win their rounds
// at the same moment, round after round: every round of both is counted. A store that
// each process reads from a copy of its own, brought up to date a few milliseconds
// after a write in another process (localStorage), counts two such rounds as one.
//
// Two pages of one context are two processes on every engine as the drivers open
// them: Chromium gives a page that no other page opened a renderer of its own (one
// that window.open opens with an opener shares its opener's, as do all pages of a site
// under --process-per-site); Firefox gives each page of a site a content process of its
// own, up to four, and WebKit a web process to each window. Each page is shown in a
// window of its own (a hidden game rests).
import {describe, test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withTabs, CELLS, storeEntries} from './harness.mjs';
import {chosenEngines} from './drivers/engines.mjs';
import {openTwoPlayers, tapCell, press} from './flows.mjs';

const ROUNDS = 3;
const ARM_MS = 150;  // from the test to both tabs, with time to spare on a loaded machine
const STORED_WITHIN_MS = 3000;
const POLL_MS = 10;

const twoPlayerWins = async (game) => storeEntries(await game.store()).SCORE_P1_22_KEY ?? 0;

// In the page: at `at` (Date.now()) the tap on the winning cell, by mouse events as
// the browser sends them, and the frames that take it in, in one task; the last
// milliseconds are spun so that the tap comes at that very millisecond.
function armWinningTap({at, x, y, frames}) {
  window.winningTap = null;
  setTimeout(() => {
    while (Date.now() < at) { /* the last milliseconds */ }
    const tappedAt = performance.timeOrigin + performance.now();
    const fields = {bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0};
    document.getElementById('canvas').dispatchEvent(new MouseEvent('mousedown', fields));
    window.dispatchEvent(new MouseEvent('mouseup', fields));
    window.noughts.step(frames);
    window.winningTap = {tappedAt};
  }, Math.max(0, at - Date.now() - 10));
}

// Player one takes cells 1 and 2 while player two takes 4 and 5: cell 3 wins.
async function oneMoveShort(game) {
  for (const cell of [1, 4, 2, 5]) await tapCell(game, cell);
}

// Both tabs tap their winning cell at the same millisecond; resolves with when each
// tapped, in milliseconds since the epoch.
async function winTogether(games) {
  const at = Date.now() + ARM_MS;
  const from = games.map((game) => game.log.length);
  await Promise.all(games.map((game) => {
    const {x, y} = game.at(...CELLS[3]);
    return game.page.evaluate(armWinningTap, {at, x, y, frames: 4});
  }));
  return Promise.all(games.map(async (game, k) => {
    await game.page.waitForFunction(() => window.winningTap !== null, null, {timeout: ARM_MS + STORED_WITHIN_MS});
    await game.waitForLog(/^D\/engine: ROW_1$/, from[k]);
    return game.page.evaluate(() => window.winningTap);
  }));
}

// Resolves once every tab reads `wins` from the store; else with what they read when
// the time is up.
async function storedWins(games, wins) {
  const until = Date.now() + STORED_WITHIN_MS;
  for (;;) {
    const read = await Promise.all(games.map(twoPlayerWins));
    if (read.every((count) => count === wins) || Date.now() > until) return read;
    await new Promise((done) => setTimeout(done, POLL_MS));
  }
}

// The round end panel comes in, its start button opens the next round (the winner opens).
async function nextRound(game) {
  await game.seconds(2.2);
  await press(game, 'start');
  await game.seconds(1.3);
}

// The engines side by side, each with a browser of its own.
describe('two tabs in two processes', {concurrency: true}, () => {
  for (const name of chosenEngines()) {
    const shared = sharedBrowser({before, after}, [], {engine: name});
    test(`${name}: two tabs in two processes that win at the same moment count every round of both`, async () => {
      await withTabs(shared.browser, shared.url, 2, async (games) => {
        await Promise.all(games.map(openTwoPlayers));
        for (let round = 1; round <= ROUNDS; round++) {
          if (round > 1) await Promise.all(games.map(nextRound));
          await Promise.all(games.map(oneMoveShort));
          const [first, second] = await winTogether(games);
          const apart = Math.abs(first.tappedAt - second.tappedAt).toFixed(1);
          const read = await storedWins(games, 2 * round);
          assert.deepEqual(read, [2 * round, 2 * round],
                           `after round ${round}, won in both tabs ${apart} ms apart, the tabs read ${read} wins from the store`);
        }
      });
    });
  }
});
