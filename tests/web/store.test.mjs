// The counters in localStorage: kept across a reload and a browser restart with the
// same profile; a page without storage (disabled or full) plays on from memory and
// says so once; a damaged stored value is kept aside, never lost.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withGame, persistentProfile, Game, assertClean, scoreRegion, difference, storeEntries} from './harness.mjs';
import {openTwoPlayers, twoPlayerWin} from './flows.mjs';

const shared = sharedBrowser({before, after});

const twoPlayerCounters = (text) => {
  const entries = storeEntries(text);
  return [entries.SCORE_P1_22_KEY, entries.SCORE_P2_22_KEY, entries.SCORE_DRAW_22_KEY];
};

test('the counters are in localStorage and on the board after a reload and after a browser restart', async () => {
  const profile = await persistentProfile();
  try {
    let context = await profile.launch();
    let game = await Game.open(context, shared.url, {page: context.pages()[0]});
    await openTwoPlayers(game);
    const zero = scoreRegion(await game.shot(), 1);
    await twoPlayerWin(game);
    assert.deepEqual(twoPlayerCounters(await game.store()), [1, 0, 0]);

    await game.reload();
    assert.deepEqual(twoPlayerCounters(await game.store()), [1, 0, 0], 'after a reload');
    await openTwoPlayers(game);
    const one = scoreRegion(await game.shot(), 1);
    assert.ok(difference(zero, one) > 0.03, 'the board shows the counted win after a reload');
    assertClean(game);
    await context.close();

    context = await profile.launch();
    game = await Game.open(context, shared.url, {page: context.pages()[0]});
    assert.deepEqual(twoPlayerCounters(await game.store()), [1, 0, 0], 'after a restart');
    await openTwoPlayers(game);
    assert.ok(difference(one, scoreRegion(await game.shot(), 1)) < 0.01, 'the board shows the same win after a restart');
    assertClean(game);
    await context.close();
  } finally {
    await profile.remove();
  }
});

// Init scripts that take the page's storage away as browsers do: a sandboxed page
// throws at every access, a full one refuses every write.
const NO_STORAGE = [
  {name: 'disabled', script: () => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('The document is sandboxed', 'SecurityError'); },
    });
  }},
  {name: 'full', script: () => {
    Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded', 'QuotaExceededError'); };
  }},
];

for (const {name, script} of NO_STORAGE) {
  test(`storage ${name}: the game plays and counts from memory and says so once`, async () => {
    const context = await shared.browser.newContext({viewport: {width: 360, height: 640}});
    try {
      await context.addInitScript(script);
      const game = await Game.open(context, shared.url);
      await openTwoPlayers(game);
      const zero = scoreRegion(await game.shot(), 1);
      await twoPlayerWin(game);  // three more writes, each flushed
      await game.step(6);
      assert.ok(difference(zero, scoreRegion(await game.shot(), 1)) > 0.03, 'the win is counted on the board');
      const warnings = game.linesMatching(/^W\/store: /);
      assert.equal(warnings.length, 1, `one storage warning: ${warnings.join(' | ')}`);
      assertClean(game);
    } finally {
      await context.close();
    }
  });
}

test('a damaged stored value is kept aside, a second one beside it, and the store starts afresh', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    const damaged = ['not a store\n', 'noughts-store 1\nSCORE_P1_1_KEY 7\n'];  // the second is truncated
    for (const text of damaged) {
      await game.page.evaluate((value) => localStorage.setItem('noughts/store', value), text);
      await game.reload();
    }
    const kept = await game.page.evaluate(() => Object.fromEntries(
      Object.keys(localStorage).filter((key) => key.startsWith('noughts/store.damaged')).map((key) => [key, localStorage.getItem(key)])));
    assert.equal(kept['noughts/store.damaged'], damaged[0]);
    assert.deepEqual(Object.values(kept).sort(), [...damaged].sort(), `both damaged values kept: ${Object.keys(kept)}`);
    const entries = storeEntries(await game.store());
    assert.equal(entries.ONE_TIME_LOAD_KEY, 1);
    assert.equal(entries.SCORE_P1_1_KEY, 0, 'nothing of the damaged value is read');
  });
});
