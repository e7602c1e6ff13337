// The counters in the site's IndexedDB database: kept across a reload and a browser
// restart with the same profile; what an earlier page kept in localStorage is taken in;
// a page without storage (disabled or full) plays on from memory and says so once,
// with the browser's reason; storage that could not be read is never written over; a
// key with a NUL survives a save; a damaged stored value is kept aside, or left where
// it is when there is no room to copy it, never lost.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withGame, persistentProfile, Game, assertClean, scoreRegion, difference, storeEntries} from './harness.mjs';
import {openTwoPlayers, twoPlayerWin} from './flows.mjs';

const shared = sharedBrowser({before, after});

const STORE_MESSAGE = /^E\/engine: store IndexedDB "noughts\/store" /;

// A stored value as the game writes it.
const storeText = (entries) =>
  ['noughts-store 1', ...Object.entries(entries).map(([key, value]) => `${key} ${value}`), `end ${Object.keys(entries).length}`, '']
    .join('\n');
const FIVE_WINS = {ONE_TIME_LOAD_KEY: 1, SCORE_P1_22_KEY: 5};

const twoPlayerCounters = (text) => {
  const entries = storeEntries(text);
  return [entries.SCORE_P1_22_KEY, entries.SCORE_P2_22_KEY, entries.SCORE_DRAW_22_KEY];
};

test('the counters are in the site\'s database and on the board after a reload and after a browser restart', async () => {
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

// A page of the site that kept the counters in localStorage left them there: a new
// database starts from them, and they stay where they were.
test('the counters an earlier page kept in localStorage are taken in', async () => {
  const context = await shared.browser.newContext({viewport: {width: 360, height: 640}});
  try {
    await context.addInitScript((stored) => {
      if (localStorage.getItem('noughts/store') === null) localStorage.setItem('noughts/store', stored);
    }, storeText(FIVE_WINS));
    const game = await Game.open(context, shared.url);
    await openTwoPlayers(game);
    await twoPlayerWin(game);
    await game.step(6);
    assert.deepEqual(twoPlayerCounters(await game.store()), [6, 0, 0]);
    assert.equal(await game.page.evaluate(() => localStorage.getItem('noughts/store')), storeText(FIVE_WINS));
    await game.reload();
    assert.deepEqual(twoPlayerCounters(await game.store()), [6, 0, 0], 'taken in once');
    assertClean(game);
  } finally {
    await context.close();
  }
});

// Init scripts that take the page's storage away as browsers do: a sandboxed page
// throws at every access, a hung database never answers, a full one refuses every
// write, by the put itself or by the transaction's abort.
const NO_STORAGE = [
  {name: 'disabled', script: () => {
    for (const name of ['indexedDB', 'localStorage']) {
      Object.defineProperty(window, name, {
        get() { throw new DOMException('The document is sandboxed', 'SecurityError'); },
      });
    }
  }, says: 'cannot be read (SecurityError: The document is sandboxed); left alone; counters kept in memory only',
  notice: 'Your scores are not being saved: IndexedDB "noughts/store" cannot be read (SecurityError: The document is sandboxed). They are kept until the game closes.'},
  {name: 'that never answers', script: () => {
    IDBFactory.prototype.open = function () { return {}; };  // a request whose events never come
  }, says: 'cannot be read (TimeoutError: the browser\'s database did not answer within 3 s); left alone; counters kept in memory only',
  notice: 'Your scores are not being saved: IndexedDB "noughts/store" cannot be read (TimeoutError: the browser\'s database did not answer within 3 s). They are kept until the game closes.'},
  {name: 'full', script: () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded', 'QuotaExceededError'); };
  }, says: 'could not be written (QuotaExceededError: The quota has been exceeded); will try again at the next save',
  notice: 'Your scores could not be saved: IndexedDB "noughts/store" could not be written (QuotaExceededError: The quota has been exceeded). The game tries again after each round.'},
  {name: 'full at the commit', script: () => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...rest) {
      const made = transaction.apply(this, rest);
      if (rest[1] === 'readwrite') {
        Object.defineProperty(made, 'error', {get: () => new DOMException('The quota has been exceeded', 'QuotaExceededError')});
        made.objectStore('store').put = function () { made.abort(); };
      }
      return made;
    };
  }, says: 'could not be written (QuotaExceededError: The quota has been exceeded); will try again at the next save',
  notice: 'Your scores could not be saved: IndexedDB "noughts/store" could not be written (QuotaExceededError: The quota has been exceeded). The game tries again after each round.'},
];

// The page itself tells the player, once, in its notice over the game.
const pageNotices = (game) => game.page.locator('#notice p').allTextContents();

for (const {name, script, says, notice} of NO_STORAGE) {
  test(`storage ${name}: the game plays and counts from memory and says so once, on the page too`, async () => {
    const context = await shared.browser.newContext({viewport: {width: 360, height: 640}});
    try {
      await context.addInitScript(script);
      const game = await Game.open(context, shared.url);
      await openTwoPlayers(game);
      const zero = scoreRegion(await game.shot(), 1);
      await twoPlayerWin(game);  // three more writes, each flushed
      await game.step(6);
      assert.ok(difference(zero, scoreRegion(await game.shot(), 1)) > 0.03, 'the win is counted on the board');
      const messages = game.linesMatching(STORE_MESSAGE);
      assert.equal(messages.length, 1, `one storage message: ${messages.join(' | ')}`);
      assert.ok(messages[0].includes(says), messages[0]);
      assert.deepEqual(await pageNotices(game), [notice]);
      await game.page.locator('#notice button').click();
      assert.equal(await game.page.locator('#notice').isVisible(), false, 'the notice is put away');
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
      await game.storeValues({'noughts/store': text});
      await game.reload();
    }
    const kept = Object.fromEntries(Object.entries(await game.stored()).filter(([key]) => key.startsWith('noughts/store.damaged')));
    assert.equal(kept['noughts/store.damaged'], damaged[0]);
    assert.deepEqual(Object.values(kept).sort(), [...damaged].sort(), `both damaged values kept: ${Object.keys(kept)}`);
    const entries = storeEntries(await game.store());
    assert.equal(entries.ONE_TIME_LOAD_KEY, 1);
    assert.equal(entries.SCORE_P1_1_KEY, 0, 'nothing of the damaged value is read');
  });
});

test('a stored value longer than any store is kept aside unread and the store starts afresh', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    const huge = storeText({['K'.repeat(70000)]: 1, ...FIVE_WINS});
    await game.storeValues({'noughts/store': huge});
    await game.reload();
    assert.equal((await game.stored())['noughts/store.damaged'], huge);
    assert.equal(storeEntries(await game.store()).SCORE_P1_22_KEY, 0);
    const messages = game.linesMatching(STORE_MESSAGE);
    assert.deepEqual(messages.map((line) => line.replace(STORE_MESSAGE, '')), [
      `is too large for a store (${huge.length} bytes, more than the 65536 a store may hold); ` +
      'kept aside as IndexedDB "noughts/store.damaged"; starting empty']);
  });
});

// Storage blocked for a moment at start: the stored counters cannot be read, so the
// session plays from memory and never writes over them.
test('storage that could not be read at start is never written over in that session', async () => {
  const context = await shared.browser.newContext({viewport: {width: 360, height: 640}});
  try {
    const game = await Game.open(context, shared.url);
    await game.storeValues({'noughts/store': storeText(FIVE_WINS)});
    await context.addInitScript(() => {
      const open = IDBFactory.prototype.open;
      let blocked = true;
      IDBFactory.prototype.open = function (...rest) {
        if (!blocked) return open.apply(this, rest);
        blocked = false;
        throw new DOMException('Storage is blocked for a moment', 'SecurityError');
      };
    });
    await game.reload();
    await openTwoPlayers(game);
    await twoPlayerWin(game);
    await game.step(6);
    assert.deepEqual(twoPlayerCounters(await game.store()), [5, undefined, undefined], 'the stored counters are untouched');
    const messages = game.linesMatching(STORE_MESSAGE);
    assert.deepEqual(messages.map((line) => line.replace(STORE_MESSAGE, '')),
      ['cannot be read (SecurityError: Storage is blocked for a moment); left alone; counters kept in memory only']);
    assertClean(game);
  } finally {
    await context.close();
  }
});

test('a stored key with a NUL in it survives a save: the value goes to the browser whole', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await game.storeValues({'noughts/store': storeText({'A\u0000B': 3, ...FIVE_WINS})});
    await game.reload();
    await openTwoPlayers(game);
    await twoPlayerWin(game);
    await game.step(6);
    await game.reload();
    const entries = storeEntries(await game.store());
    assert.equal(entries['A\u0000B'], 3);
    assert.deepEqual(twoPlayerCounters(await game.store()), [6, 0, 0]);
    assert.deepEqual(Object.keys(await game.stored()), ['noughts/store'], 'nothing was set aside');
    assert.deepEqual(game.linesMatching(STORE_MESSAGE), []);
    assert.deepEqual(await pageNotices(game), [], 'no notice when all is well');
  });
});

// No room to copy a damaged value aside: it stays where it is, named in one message,
// and the session plays from memory rather than delete it.
test('a damaged value that cannot be copied aside is left in place', async () => {
  await withGame(shared.browser, shared.url, {}, async (game, context) => {
    await context.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (key.startsWith('noughts/store.damaged')) throw new DOMException('The quota has been exceeded', 'QuotaExceededError');
        return put.call(this, value, key);
      };
    });
    const damaged = 'noughts-store 1\nSCORE_P1_22_KEY 7\n';  // truncated
    await game.storeValues({'noughts/store': damaged});
    await game.reload();
    await openTwoPlayers(game);
    await twoPlayerWin(game);
    await game.step(6);
    assert.equal(await game.store(), damaged);
    const messages = game.linesMatching(STORE_MESSAGE);
    assert.deepEqual(messages.map((line) => line.replace(STORE_MESSAGE, '')), [
      'cannot be parsed and could not be set aside (QuotaExceededError: The quota has been exceeded); left in place, ' +
      'starting empty; counters kept in memory only']);
  });
});
