// Two tabs of the game on one site share its database: every round played in either
// is counted, neither tab's write undoes the other's, and each tab shows what the
// other counted once it has been told (a message on the site's BroadcastChannel).
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withTabs, Game, PHONE, assertClean, scoreRegion, difference, storeEntries} from './harness.mjs';
import {openTwoPlayers, twoPlayerWin} from './flows.mjs';

const shared = sharedBrowser({before, after});

const twoPlayerWins = async (game) => storeEntries(await game.store()).SCORE_P1_22_KEY;

// Waits until this tab has read what the other tab wrote, then runs frames so that
// the game takes it in.
async function toldOf(game, stored) {
  await game.toldOf(stored);
  await game.step(2);
}

test('two tabs on one store count every round played in either and show each other\'s', async () => {
  await withTabs(shared.browser, shared.url, 2, async ([first, second]) => {
    await openTwoPlayers(first);
    await openTwoPlayers(second);
    const none = scoreRegion(await second.shot(), 1);

    await twoPlayerWin(first);
    await first.step(6);
    assert.equal(await twoPlayerWins(first), 1);
    await toldOf(second, await first.store());
    const one = scoreRegion(await second.shot(), 1);
    assert.ok(difference(none, one) > 0.03, 'the second tab shows the first tab\'s win');
    assert.ok(difference(scoreRegion(await first.shot(), 1), one) < 0.01, 'both tabs show one win');

    await twoPlayerWin(second);
    await second.step(6);
    assert.equal(await twoPlayerWins(second), 2, 'the second tab\'s win is added to the first\'s');
    await toldOf(first, await second.store());
    const two = scoreRegion(await first.shot(), 1);
    assert.ok(difference(one, two) > 0.03, 'the first tab shows the second tab\'s win');
    assert.ok(difference(scoreRegion(await second.shot(), 1), two) < 0.01, 'both tabs show two wins');
  });
});

// A tab that has not heard of the other's write (no message reaches it, as a busy or
// frozen tab may get it late): its write still adds to what is stored.
test('a tab that has not heard of the other tab\'s rounds does not undo them', async () => {
  const context = await shared.browser.newContext({viewport: PHONE});
  try {
    const first = await Game.open(context, shared.url);
    await context.addInitScript(() => { delete window.BroadcastChannel; });
    const deaf = await Game.open(context, shared.url);
    await openTwoPlayers(first);
    await openTwoPlayers(deaf);
    await twoPlayerWin(first);
    await first.step(6);
    assert.equal(await twoPlayerWins(first), 1);
    assert.equal(await deaf.page.evaluate(() => window.Module.store.value.includes('SCORE_P1_22_KEY 1')), false,
                 'the deaf tab has not read the win');
    await twoPlayerWin(deaf);
    await deaf.step(6);
    assert.equal(await twoPlayerWins(deaf), 2);
    assertClean(first);
    assertClean(deaf);
  } finally {
    await context.close();
  }
});
