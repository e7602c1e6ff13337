// The resources as the browser build packs them: the cut-down font still has every
// glyph the game can draw with it, and each picture, as the page fetches it, stays
// within its bound of the source picture and is described rightly in the list.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {sharedBrowser, site, withGame} from './harness.mjs';
import {openTwoPlayers, twoPlayerWin} from './flows.mjs';
import {readPng} from '../../tools/png.mjs';
import {decodePicture, labelCharacters, pictureBound, pictureDifference, pictureShape} from '../../tools/web_resources.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const packed = path.join(site, '..', 'web-resources', 'packed');
const streamed = path.join(site, '..', 'web-resources', 'streamed');
const shared = sharedBrowser({before, after});

// The characters a TrueType font maps to glyphs, from its cmap (formats 4 and 12).
function mappedCharacters(font) {
  const tables = font.readUInt16BE(4);
  let cmap = -1;
  for (let i = 0; i < tables; i++) {
    const at = 12 + i * 16;
    if (font.toString('latin1', at, at + 4) === 'cmap') cmap = font.readUInt32BE(at + 8);
  }
  assert.ok(cmap >= 0, 'the font has a cmap');
  const mapped = new Set();
  for (let i = 0; i < font.readUInt16BE(cmap + 2); i++) {
    const table = cmap + font.readUInt32BE(cmap + 4 + i * 8 + 4);
    const format = font.readUInt16BE(table);
    if (format === 4) {
      const segments = font.readUInt16BE(table + 6) / 2;
      const ends = table + 14, starts = ends + segments * 2 + 2, deltas = starts + segments * 2, ranges = deltas + segments * 2;
      for (let s = 0; s < segments; s++) {
        const start = font.readUInt16BE(starts + s * 2), end = font.readUInt16BE(ends + s * 2);
        const delta = font.readUInt16BE(deltas + s * 2), range = font.readUInt16BE(ranges + s * 2);
        for (let c = start; c <= end && c !== 0xffff; c++) {
          const glyph = range === 0 ? (c + delta) & 0xffff
            : font.readUInt16BE(ranges + s * 2 + range + (c - start) * 2);
          if (glyph !== 0) mapped.add(String.fromCodePoint(c));
        }
      }
    } else if (format === 12) {
      for (let g = 0; g < font.readUInt32BE(table + 12); g++) {
        const at = table + 16 + g * 12;
        for (let c = font.readUInt32BE(at); c <= font.readUInt32BE(at + 4); c++) mapped.add(String.fromCodePoint(c));
      }
    }
  }
  return mapped;
}

const font = readFileSync(path.join(packed, 'arial.ttf'));
const mapped = mappedCharacters(font);
const missing = (text) => [...text].filter((character) => !mapped.has(character));

test('the font keeps every glyph a label can show, and little else', () => {
  const {characters, places} = labelCharacters(root);
  assert.ok(places.length >= 2, `the label texts were found: ${places}`);
  for (const text of [characters, String(-2147483648), String(2147483647)]) {
    assert.deepEqual(missing(text), [], text);
  }
  assert.ok(font.length < readFileSync(path.join(root, 'resources', 'arial.ttf')).length / 20, `${font.length} bytes`);
});

test('every text the canvas draws in a round is in the font', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await game.page.evaluate(() => {
      window.drawnTexts = [];
      const fill = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        window.drawnTexts.push(String(text));
        return fill.call(this, text, ...rest);
      };
    });
    await openTwoPlayers(game);
    await twoPlayerWin(game);
    await game.seconds(3);
    const drawn = await game.page.evaluate(() => window.drawnTexts);
    assert.ok(drawn.length > 0, 'the scores were drawn');
    assert.deepEqual(drawn.filter((text) => missing(text).length > 0), []);
  });
});

const pictures = readdirSync(path.join(root, 'resources')).filter((name) => name.endsWith('.png')).sort();

test('each picture packed for the browser lies within the bound of its source, and the list says its shape', () => {
  assert.ok(pictures.length > 40);
  const {pictures: listed} = JSON.parse(readFileSync(path.join(streamed, '..', 'pictures.json'), 'utf8'));
  const outside = [];
  for (const name of pictures) {
    const source = readPng(path.join(root, 'resources', name));
    const entry = listed[name]['1'];
    const packedPicture = decodePicture(readFileSync(path.join(streamed, entry.file)));
    const difference = pictureDifference(source, packedPicture);
    if (!(difference.mean <= pictureBound.mean && difference.max <= pictureBound.max)) {
      outside.push(`${name}: mean ${difference.mean}, max ${difference.max}`);
    }
    assert.deepEqual([entry.width, entry.height], [source.width, source.height], name);
    assert.deepEqual({opaque: entry.opaque, reach: entry.reach}, pictureShape(packedPicture), name);
  }
  assert.deepEqual(outside, []);
  assert.ok(listed['mainscreen_bg.png']['1'].opaque && !listed['music_on.png']['1'].opaque, 'opaque where it is');
});

test('each picture comes at every density the build renders, at that many times its pixels', () => {
  const {pictures: listed} = JSON.parse(readFileSync(path.join(streamed, '..', 'pictures.json'), 'utf8'));
  const built = readdirSync(path.join(site, '..', 'resources'));
  const densities = ['1', ...['2', '3'].filter((density) => built.includes(`mainscreen_bg@${density}x.png`))];
  for (const name of pictures) {
    assert.deepEqual(Object.keys(listed[name]).sort(), densities, name);
    const {width, height} = listed[name]['1'];
    for (const density of densities) {
      assert.deepEqual([listed[name][density].width, listed[name][density].height], [width * density, height * density],
                       `${name} at ${density}x`);
    }
  }
});

test('a picture\'s shape: opaque only when every pixel is, its reach from the centre to its farthest shown pixel', () => {
  const picture = (width, height, alphas) => ({width, height, data: Uint8Array.from(alphas.flatMap((a) => [9, 9, 9, a]))});
  const cases = [
    {picture: picture(2, 2, [255, 255, 255, 255]), opaque: true, reach: Math.SQRT2 + 1},
    {picture: picture(2, 2, [255, 255, 255, 254]), opaque: false, reach: Math.SQRT2 + 1},
    {picture: picture(4, 1, [0, 255, 0, 0]), opaque: false, reach: Math.hypot(1, 0.5) + 1},  // one pixel left of centre
    {picture: picture(2, 1, [0, 0]), opaque: false, reach: 1},  // nothing shown: the filter's spill alone
  ];
  for (const {picture: shape, opaque, reach} of cases) {
    const measured = pictureShape(shape);
    assert.equal(measured.opaque, opaque);
    assert.ok(Math.abs(measured.reach - reach) < 1e-9, `${measured.reach} != ${reach}`);
  }
});

test('the difference measure sees a shifted colour, a changed alpha and a changed size', () => {
  const picture = (pixels, width = pixels.length / 4) => ({width, height: 1, data: Uint8Array.from(pixels)});
  const cases = [
    {a: [10, 20, 30, 255], b: [10, 20, 30, 255], mean: 0, max: 0},
    {a: [10, 20, 30, 255], b: [14, 20, 30, 255], mean: 1, max: 4},
    {a: [10, 20, 30, 255], b: [10, 20, 30, 251], mean: 1, max: 4},  // alpha, plus the shown colours a little
    {a: [200, 0, 0, 0], b: [0, 0, 0, 0], mean: 0, max: 0},  // a transparent pixel's colour is never seen
  ];
  for (const {a, b, mean, max} of cases) {
    const difference = pictureDifference(picture(a), picture(b));
    assert.ok(Math.abs(difference.mean - mean) <= 0.5 && Math.abs(difference.max - max) <= 0.5,
              `${a} / ${b}: ${JSON.stringify(difference)}`);
  }
  assert.equal(pictureDifference(picture([0, 0, 0, 255]), picture([0, 0, 0, 255, 0, 0, 0, 255])).mean, Infinity);
});
