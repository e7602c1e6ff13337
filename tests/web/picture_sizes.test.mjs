// Pictures at their extremes. At a density above 1, drawn at half their pixels or less
// (the round end panel growing out of nothing), they are drawn from smaller copies, as in
// the window: the page decodes its pictures straight into textures, so the copies are
// made on the GPU, once a picture is first drawn that small, and each pixel of a copy is
// the alpha-weighted mean of a 2 x 2 block of the level before. Larger than the
// context's largest texture (an older phone's), they are drawn halved until they fit.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withGame, Game, assertClean, difference, region} from './harness.mjs';
import {menuInPlace, openTwoPlayers, twoPlayerWin} from './flows.mjs';

const shared = sharedBrowser({before, after});

// In the page: each picture's copies, and for each copy the largest difference of a
// channel from the mean this test makes of the level before (the colour of a pixel
// clear in both left out: it shows nowhere).
function copiesAgainstTheirMeans() {
  const gl = document.getElementById('canvas').getContext('webgl');
  const read = (texture, width, height) => {
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    const pixels = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.deleteFramebuffer(framebuffer);
    return pixels;
  };
  const mean = (pixels, width, height, x, y) => {
    let weights = 0, count = 0;
    const colour = [0, 0, 0];
    for (let sy = 2 * y; sy < Math.min(2 * y + 2, height); sy++) {
      for (let sx = 2 * x; sx < Math.min(2 * x + 2, width); sx++) {
        const at = (sy * width + sx) * 4;
        for (let c = 0; c < 3; c++) colour[c] += pixels[at + c] * pixels[at + 3];
        weights += pixels[at + 3];
        count += 1;
      }
    }
    return [...colour.map((sum) => (weights ? sum / weights : 0)), weights / count];
  };
  const result = {};
  for (const [file, picture] of Object.entries(window.noughts.pictureTextures())) {
    let {width, height} = picture;
    let pixels = read(picture.texture, width, height);
    result[file] = picture.smaller.map((copy) => {
      const w = Math.ceil(width / 2), h = Math.ceil(height / 2);
      const made = read(copy, w, h);
      let worst = 0;
      for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) {
          const expected = mean(pixels, width, height, x, y), at = (y * w + x) * 4;
          const clear = made[at + 3] === 0 && Math.round(expected[3]) === 0;
          for (let c = clear ? 3 : 0; c < 4; c++) worst = Math.max(worst, Math.abs(made[at + c] - expected[c]));
        }
      }
      [width, height, pixels] = [w, h, made];
      return {width: w, height: h, worst};
    });
  }
  return result;
}

// The sizes of a picture's copies: each half of the one before, down to a side of 8.
function copySizes(width, height) {
  const sizes = [];
  while (sizes.length < 8 && Math.min(width, height) >= 16) {
    [width, height] = [Math.ceil(width / 2), Math.ceil(height / 2)];
    sizes.push([width, height]);
  }
  return sizes;
}

test('a 2x picture drawn at half its pixels or less gets its copies, the alpha-weighted means of the level before', async () => {
  await withGame(shared.browser, shared.url, {context: {deviceScaleFactor: 3}}, async (game) => {
    await openTwoPlayers(game);
    await twoPlayerWin(game);
    const withCopies = async () => Object.entries(await game.page.evaluate(copiesAgainstTheirMeans))
      .filter(([, copies]) => copies.length > 0);
    // The panel grows out of nothing: its first frames draw it at a sliver of its pixels.
    let made = await withCopies();
    for (let frame = 0; frame < 120 && !made.some(([file]) => file === 'Start_BTN@2x.png'); frame += 5) {
      await game.step(5);
      made = await withCopies();
    }
    const files = made.map(([file]) => file);
    assert.ok(files.includes('Start_BTN@2x.png'), `the start button has copies once the panel grows: ${files}`);
    assert.ok(!files.includes('PS_Board@2x.png'), 'the board, never drawn small, has none');
    const pictures = await game.page.evaluate(() => window.noughts.pictureTextures());
    for (const [file, copies] of made) {
      assert.ok(file.includes('@2x'), `only pictures at 2x get copies: ${file}`);
      const {width, height} = pictures[file];
      assert.deepEqual(copies.map((copy) => [copy.width, copy.height]), copySizes(width, height), file);
      for (const [level, copy] of copies.entries()) {
        assert.ok(copy.worst <= 1, `${file}, copy ${level + 1}: a channel ${copy.worst} levels from the mean`);
      }
    }
  });
});

// A context whose largest texture is 1536 pixels a side, which, as such a context
// does, takes no picture larger than that (a page's init script).
function largestTexture1536() {
  const largest = 1536;
  const context = WebGLRenderingContext.prototype;
  const {getParameter, texImage2D} = context;
  context.getParameter = function (name) {
    return name === this.MAX_TEXTURE_SIZE ? largest : getParameter.call(this, name);
  };
  context.texImage2D = function (...args) {
    const source = args[args.length - 1];
    const [width, height] = args.length === 9 ? [args[3], args[4]] : [source.width, source.height];
    if (Math.max(width, height) > largest) {
      this.refusedPictures = (this.refusedPictures ?? 0) + 1;
      return undefined;
    }
    return texImage2D.apply(this, args);
  };
}

test('a picture larger than the largest texture is drawn halved, not left out', async () => {
  // 810 x 1440: the 2x pictures, among them the backdrop, 1536 x 2048.
  const page = {viewport: {width: 270, height: 480}, deviceScaleFactor: 3};
  const menus = [];
  for (const limited of [false, true]) {
    const context = await shared.browser.newContext(page);
    try {
      if (limited) await context.addInitScript(largestTexture1536);
      const game = await Game.open(context, shared.url);
      await menuInPlace(game);
      menus.push(region(await game.shot(), 384, 512, 384, 512));
      const refused = await game.page.evaluate(() => document.getElementById('canvas').getContext('webgl').refusedPictures);
      assert.equal(refused, undefined, 'no picture too large is given to the context');
      assertClean(game);
    } finally {
      await context.close();
    }
  }
  assert.ok(difference(menus[0], menus[1]) < 0.02, 'the main menu shows as with the backdrop whole, a little softer');
});
