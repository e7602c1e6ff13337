// The release page's console: warnings and errors only, so a player's console gets no
// line for each touch and round end; "?log=debug" in the address writes every line,
// all in the "P/TAG: message" form. Run on the release site
// (NOUGHTS_WEB_RELEASE_SITE, else build-web/site), not the test variant, which always
// writes every line.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {stat} from 'node:fs/promises';
import path from 'node:path';
import {launchBrowser, Game, PHONE, CELLS, assertClean} from './harness.mjs';
import {serve, defaultSite} from './server.mjs';
import {openTwoPlayers} from './flows.mjs';

const releaseSite = process.env.NOUGHTS_WEB_RELEASE_SITE ?? defaultSite;
const built = await stat(path.join(releaseSite, 'index.html')).then(() => true, () => false);
const skip = !built && `no release site at ${releaseSite}`;

const shared = {};
before(async () => {
  if (skip) return;
  shared.server = await serve(releaseSite);
  shared.browser = await launchBrowser();
});
after(async () => {
  await shared.browser?.close();
  await shared.server?.close();
});

const LINE = /^[VDIWEF]\/[\w-]+: /;

// A round of two players (touches, a round end) with the storage refusing every
// write (an error line from the store); the console's lines.
function refuseWrites() {
  IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded', 'QuotaExceededError'); };
}

async function consoleOfARound(query) {
  const context = await shared.browser.newContext({viewport: PHONE});
  try {
    await context.addInitScript(refuseWrites);
    const game = await Game.open(context, new URL(query, shared.server.url).href);
    await openTwoPlayers(game);
    for (const cell of [1, 4, 2, 5, 3]) {
      await game.tap(...CELLS[cell]);
      await game.step(4);
    }
    await game.seconds(1);
    assertClean(game);
    return game.log.filter((line) => !line.startsWith('[.WebGL-'));  // Chromium's own notes on its GL driver
  } finally {
    await context.close();
  }
}

test('a release page writes warnings and errors only', {skip}, async () => {
  const lines = await consoleOfARound('');
  assert.ok(lines.some((line) => line.startsWith('E/engine: store IndexedDB')), `the store's error:\n${lines.join('\n')}`);
  assert.deepEqual(lines.filter((line) => !/^[WEF]\//.test(line)), [], 'no line below a warning');
});

test('with ?log=debug a release page writes every line, each as P/TAG: message', {skip}, async () => {
  const lines = await consoleOfARound('?log=debug');
  assert.ok(lines.some((line) => /^D\/engine: X==>/.test(line)), 'a debug line for each touch');
  assert.ok(lines.some((line) => /^D\/engine: ROW_1$/.test(line)), 'and for the round end');
  assert.deepEqual(lines.filter((line) => !LINE.test(line)), [], 'every line in the P/TAG: form');
});
