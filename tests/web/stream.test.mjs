// How the page streams the game's pictures and sounds: the first frame waits for the
// main menu's pictures alone, each at the page's density and no other; a scene whose
// picture is still on its way does not show (nor does the game's clock run) until it
// has come; each picture is decoded as its file says.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {sharedBrowser, site, Game, PHONE, assertClean, shown} from './harness.mjs';
import {menuInPlace, press, sceneShown} from './flows.mjs';

const shared = sharedBrowser({before, after});

// What the site lists: each picture's file at each density, each sound's file.
const index = readFileSync(path.join(site, 'index.html'), 'utf8');
const listed = JSON.parse(/<script id="site-resources" type="application\/json">(.*?)<\/script>/.exec(index)[1]);
const pictureFiles = (density) => new Map(Object.entries(listed.pictures).map(([name, at]) => [`/${at[density][4]}`, name]));
const soundFiles = new Set(Object.values(listed.sounds).map((file) => `/${file}`));

// The main menu's first frame: its backdrop, bubbles, title, buttons and music switch.
const MENU = ['mainscreen_bg.png', 'particle_bubble.png', 'mainscreen_title.png', 'player_1_btn.png',
              'player_2_btn.png', 'music_on.png'];

// A context whose streamed files are answered only when `let(name)` says so; the others
// wait until release(name) (or the context closes). Every file asked for is recorded.
async function heldContext(options, lets) {
  const context = await shared.browser.newContext({viewport: PHONE, ...options});
  const asked = [];
  const held = new Map();
  const waiters = [];
  await context.route('**/res/**', (route) => {
    const file = new URL(route.request().url()).pathname;
    asked.push(file);
    for (const waiter of waiters.splice(0)) waiter();
    if (lets(file)) route.continue();
    else held.set(file, route);
  });
  return {
    context, asked, held,
    release: (file) => held.get(file).continue(),
    // Resolves once a file matching `pattern` has been asked for (fails after 15 s of none).
    askedFor: async (pattern) => {
      const giveUp = Date.now() + 15000;
      while (!asked.some((file) => pattern.test(file))) {
        await new Promise((done, fail) => {
          const timer = setTimeout(() => fail(new Error(`nothing asked for matches ${pattern}: ${asked}`)), giveUp - Date.now());
          waiters.push(() => { clearTimeout(timer); done(); });
        });
      }
    },
  };
}

test('the first frame waits only for the main menu\'s pictures, at the density of the canvas; the sounds and the rest come after', async () => {
  for (const {ratio, density} of [{ratio: 1, density: 1}, {ratio: 3, density: 2}]) {
    const pictures = pictureFiles(density);
    const menu = new Set([...pictures].filter(([, name]) => MENU.includes(name)).map(([file]) => file));
    const stream = await heldContext({deviceScaleFactor: ratio}, (file) => menu.has(file));
    try {
      // Every other file held back, the first frame comes all the same.
      const game = await Game.open(stream.context, shared.url);
      assert.deepEqual(stream.asked.slice(0, menu.size).sort(), [...menu].sort(), `ratio ${ratio}: the menu's pictures first`);
      await stream.askedFor(/\.mp3$/);  // after the first frame, the sounds and the rest follow
      assert.ok(stream.asked.every((file) => pictures.has(file) || soundFiles.has(file)),
                `ratio ${ratio}: only pictures at ${density}x: ${stream.asked.filter((file) => !pictures.has(file) && !soundFiles.has(file))}`);
      assertClean(game);
    } finally {
      await stream.context.close();
    }
  }
});

test('a scene whose picture is on its way waits for it: no frame, no step of the game, until it has come', async () => {
  const pictures = pictureFiles(1);
  const board = [...pictures].find(([, name]) => name === 'PS_Board.png')[0];
  const stream = await heldContext({}, (file) => file !== board);
  try {
    const game = await Game.open(stream.context, shared.url);
    await menuInPlace(game);
    await stream.askedFor(new RegExp(board.replace(/[.]/g, '[.]')));
    await press(game, 'twoPlayers');
    // A second of steps, stopped by the first frame that shows the board: the page's
    // next task finds them unfinished.
    await game.page.evaluate(() => {
      window.stepsDone = false;
      window.noughts.step(60).then(() => { window.stepsDone = true; });
    });
    assert.equal(await game.page.evaluate(() => window.stepsDone), false, 'the steps wait');
    assert.notEqual(sceneShown(await game.shot()), 'board');
    await stream.release(board);
    await game.page.waitForFunction(() => window.stepsDone);
    await game.seconds(1);
    assert.equal(sceneShown(await game.shot()), 'board');
    assert.ok(shown(await game.shot(), 'PS_Board.png', 384, 512) > 0.9);
    assertClean(game);
  } finally {
    await stream.context.close();
  }
});

test('a canvas resized across a density takes the pictures of the new one, and shows them', async () => {
  const twice = pictureFiles(2);
  const stream = await heldContext({}, () => true);
  try {
    const game = await Game.open(stream.context, shared.url);
    await menuInPlace(game);
    assert.ok(!stream.asked.some((file) => twice.has(file)), 'none at 2x on a 360 x 640 canvas');
    // 720 x 1280 pixels: 1.25 a layout unit, so 2x.
    await game.page.setViewportSize({width: 720, height: 1280});
    await game.page.waitForFunction(() => document.getElementById('canvas').height === 1280);
    await stream.askedFor(/@2x\./);
    await game.seconds(0.5);
    await game.measure();
    const shot = await game.shot();
    assert.equal(sceneShown(shot), 'menu');
    const menuAt2x = [...twice].filter(([, name]) => MENU.includes(name)).map(([file]) => file);
    assert.deepEqual(menuAt2x.filter((file) => !stream.asked.includes(file)), [], 'the menu\'s pictures at 2x');
    assertClean(game);
  } finally {
    await stream.context.close();
  }
});
