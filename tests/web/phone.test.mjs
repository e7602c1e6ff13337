// What a phone's browser expects of the page, where only Chromium can show it: nothing
// the player must touch under the safe areas, whose strips show the page's own
// background; an audio context left suspended after an interruption (a call) running
// again. The rest of the phone page is checked on every engine (engine_flows.mjs).
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, Game, PHONE, assertClean} from './harness.mjs';
import {menuInPlace} from './flows.mjs';
import {decodePng} from '../../tools/png.mjs';

const shared = sharedBrowser({before, after});

async function withPage(body, {insets} = {}) {
  const context = await shared.browser.newContext({viewport: PHONE});
  try {
    const page = await context.newPage();
    if (insets) {
      const client = await context.newCDPSession(page);
      await client.send('Emulation.setSafeAreaInsetsOverride', {insets});
    }
    const game = new Game(page);
    await page.goto(shared.url);
    await game.ready();
    await body(game);
    assertClean(game);
  } finally {
    await context.close();
  }
}

test('the game stays clear of the safe areas, and the page\'s background fills them', async () => {
  const insets = {top: 47, bottom: 34, left: 0, right: 0};
  await withPage(async (game) => {
    const canvas = await game.measure();
    assert.ok(canvas.top >= insets.top, `the canvas starts below the top inset: ${canvas.top}`);
    assert.ok(canvas.top + canvas.height <= PHONE.height - insets.bottom + 0.5,
              `and ends above the bottom one: ${canvas.top + canvas.height}`);
    assert.ok(canvas.height >= PHONE.height - insets.top - insets.bottom - 1, 'and fills what they leave');
    await menuInPlace(game);
    const strip = decodePng(await game.page.screenshot({clip: {x: 0, y: 0, width: PHONE.width, height: insets.top}}));
    const colours = new Set();
    for (let at = 0; at < strip.data.length; at += 4) colours.add(strip.data.slice(at, at + 3).join(','));
    assert.deepEqual([...colours], ['20,18,74'], 'the top strip is the page\'s dark blue');
  }, {insets});
});

// Chromium has no "interrupted" state: the context's state is made to read as WebKit's
// does through a call, and its change told.
test('an audio context left suspended after an interruption is resumed while the page shows', async () => {
  await withPage(async (game) => {
    await game.tap(100, 150);
    await game.page.waitForFunction(() => window.noughts.audioState() === 'running');
    const resumed = await game.page.evaluate(async () => {
      const context = window.Module.webAudio.context;
      let state = 'interrupted', resumes = 0;
      Object.defineProperty(context, 'state', {get: () => state, configurable: true});
      context.resume = () => { resumes += 1; state = 'running'; return Promise.resolve(); };
      context.dispatchEvent(new Event('statechange'));
      const whileInterrupted = resumes;
      state = 'suspended';
      context.dispatchEvent(new Event('statechange'));
      return {whileInterrupted, after: resumes, state};
    });
    assert.deepEqual(resumed, {whileInterrupted: 0, after: 1, state: 'running'});
  });
});
