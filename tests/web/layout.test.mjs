// The page: the main menu after its entrance; the canvas's fit (sharp at every pixel
// ratio, filling a portrait viewport, a centred 3:4 box in a landscape one); the canvas
// kept between frames, redrawn only where it changed, as a whole redraw would draw it;
// the loading bar and the message a browser without WebGL or WebAssembly gets.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withGame, shown, PHONE} from './harness.mjs';
import {menuInPlace} from './flows.mjs';
import {decodePng} from '../../tools/png.mjs';

const shared = sharedBrowser({before, after});

const MENU_BUTTONS = [['player_1_btn.png', 384, 500], ['player_2_btn.png', 384, 300], ['music_on.png', 700, 60]];

function assertMenuInPlace(shot) {
  assert.ok(shown(shot, 'mainscreen_title.png', 384, 750) > 0.8, 'the title is in place');
  for (const [art, x, y] of MENU_BUTTONS) assert.ok(shown(shot, art, x, y) > 0.8, `${art} is in place`);
}

test('the main menu shows its buttons only once they have risen into place', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    const first = await game.shot();
    for (const [art, x, y] of MENU_BUTTONS) assert.ok(shown(first, art, x, y) < 0.2, `${art} is still below the edge`);
    await menuInPlace(game);
    assertMenuInPlace(await game.shot());
  });
});

test('the canvas buffer is its CSS size times the pixel ratio, also after a resize, which scales the picture uniformly', async () => {
  for (const ratio of [2, 3]) {
    await withGame(shared.browser, shared.url, {context: {deviceScaleFactor: ratio}}, async (game) => {
      const fit = (canvas) => {
        assert.equal(canvas.ratio, ratio);
        assert.equal(canvas.bufferWidth, Math.round(canvas.width * ratio), `ratio ${ratio}: buffer width`);
        assert.equal(canvas.bufferHeight, Math.round(canvas.height * ratio), `ratio ${ratio}: buffer height`);
      };
      fit(game.canvas);
      await menuInPlace(game);
      const shot = await game.shot();
      assert.equal(shot.width, game.canvas.bufferWidth);
      assertMenuInPlace(shot);

      await game.page.setViewportSize({width: 420, height: 700});
      await game.page.waitForFunction(() => document.getElementById('canvas').getBoundingClientRect().height === 700);
      await game.step(2);
      fit(await game.measure());
      assertMenuInPlace(await game.shot());
    });
  }
});

test('frames redrawn only where they changed give the pixels of a whole redraw', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await game.step(400);  // the menu comes in, its bubbles float: frame after frame redrawn in part
    const partly = await game.shot();
    // A new size and the old one again: the canvas is emptied and drawn whole, the game paused.
    const canvasHeight = (height) => game.page.waitForFunction((h) => document.getElementById('canvas').getBoundingClientRect().height === h, height);
    await game.page.setViewportSize({width: PHONE.width, height: PHONE.height - 40});
    await canvasHeight(PHONE.height - 40);
    await game.shot();
    await game.page.setViewportSize(PHONE);
    await canvasHeight(PHONE.height);
    await game.measure();
    const whole = await game.shot();
    assert.equal(whole.width, partly.width);
    const differing = partly.data.findIndex((byte, i) => byte !== whole.data[i]);
    assert.equal(differing, -1, `the pixel at byte ${differing} differs`);
  });
});

test('a portrait viewport is filled; a landscape one gets the largest 3:4 canvas, centred', async () => {
  const cases = [
    {viewport: {width: 360, height: 640}, canvas: {left: 0, top: 0, width: 360, height: 640}},
    {viewport: {width: 1000, height: 600}, canvas: {left: 275, top: 0, width: 450, height: 600}},
  ];
  for (const {viewport, canvas} of cases) {
    await withGame(shared.browser, shared.url, {context: {viewport}}, async (game) => {
      const {left, top, width, height} = game.canvas;
      for (const [key, value] of Object.entries({left, top, width, height})) {
        assert.ok(Math.abs(value - canvas[key]) <= 1, `${viewport.width}x${viewport.height}: canvas ${key} ${value}, not ${canvas[key]}`);
      }
      await menuInPlace(game);
      assertMenuInPlace(await game.shot());
      if (left > 0) {
        // The page around the canvas wears the backdrop's dark night blue, not white or black.
        const page = await game.page.screenshot({clip: {x: 10, y: 300, width: 1, height: 1}});
        const [r, g, b] = decodePng(page).data;
        assert.ok(b > r && b > g && b > 40 && r + g + b < 400, `page colour ${r},${g},${b}`);
      }
    });
  }
});

test('the loading bar is gone at the first frame', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    assert.equal(await game.page.locator('#loading').count(), 0);
    assert.equal(await game.page.locator('#error').isVisible(), false);
  });
});

// Init scripts that take away what the game cannot run without.
const MISSING = [
  {name: 'WebGL', words: /WebGL/, script: () => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/i.test(kind) ? null : getContext.call(this, kind, ...rest);
    };
  }},
  {name: 'WebAssembly', words: /WebAssembly/, script: () => { delete window.WebAssembly; }},
];

for (const {name, words, script} of MISSING) {
  test(`without ${name} the page says so plainly and throws nothing`, async () => {
    const context = await shared.browser.newContext({viewport: {width: 360, height: 640}});
    try {
      await context.addInitScript(script);
      const page = await context.newPage();
      const thrown = [];
      page.on('pageerror', (error) => thrown.push(error.message));
      await page.goto(shared.url);
      const error = page.locator('#error');
      await error.waitFor({state: 'visible'});
      assert.match(await error.innerText(), words);
      assert.equal(await page.locator('#loading').isVisible(), false, 'no loading bar left standing');
      assert.deepEqual(thrown, []);
    } finally {
      await context.close();
    }
  });
}
