// How sharp the pictures are on a screen: the level choice as the game draws it, each
// level button and the title, inside its opaque area, against its own SVG rendered at
// the size it takes on that screen (rendered uniformly at 4x with rsvg-convert, then
// resampled with Lanczos 3 onto the screen's pixels where the layout puts it); PSNR
// over their pixels, in dB (higher is sharper; identical is infinite).
//   node bench/sharpness_bench.mjs [BUILD_DIR] [--resources DIR] [--screens WxH,...]
//   node bench/sharpness_bench.mjs --shot FILE.png   (a screenshot of the level choice
//                                                      taken elsewhere: a browser's, say)
//   node bench/sharpness_bench.mjs --page [SITE_DIR] [--pages WxH@R,...] [--save DIR]
//     (the built site in headless Chromium, default build-web/site, on pages of W x H CSS
//     pixels at pixel ratio R, default 360x640@3 and 480x1067@3; --save keeps the shots)
// BUILD_DIR (default build): its `noughts shot` takes the level choice on each screen
// (default 768x1024, 1080x1920, 1440x3200); --resources DIR draws with that folder's
// pictures instead (the repository's resources/: the 1x pictures alone).
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {readPng} from '../tools/png.mjs';

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const LAYOUT = {width: 768, height: 1024};
const REFERENCE_ZOOM = 4;
const LOBES = 3;
// Each picture's centre in the layout's units and its 1x size (menus/Level_Screen.cpp).
const PICTURES = [
  {name: 'mainscreen_title', x: 384, y: 770, width: 600, height: 260},
  {name: 'Level_1', x: 384, y: 550, width: 420, height: 120},
  {name: 'Level_2', x: 384, y: 350, width: 420, height: 120},
  {name: 'Level_3', x: 384, y: 150, width: 420, height: 120},
];

// An option's value, or whether a flag is given; either taken out of args.
function option(args, name) {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : undefined;
}

function flag(args, name) {
  const at = args.indexOf(name);
  if (at >= 0) args.splice(at, 1);
  return at >= 0;
}

// The main menu, its one player button, then the level choice at rest.
function levelChoiceScript(screen) {
  const x = 384 * screen.width / LAYOUT.width, y = (LAYOUT.height - 500) * screen.height / LAYOUT.height;
  return `screen ${screen.width} ${screen.height}\nwait 3\ntap ${x} ${y}\nwait 2.5\n`;
}

function lanczos(x) {
  if (x === 0) return 1;
  if (Math.abs(x) >= LOBES) return 0;
  const px = Math.PI * x;
  return (LOBES * Math.sin(px) * Math.sin(px / LOBES)) / (px * px);
}

// For each output pixel along one axis, the source pixels it takes and their weights:
// output pixel o (centre o + 0.5) lies at source coordinate (o + 0.5 - start) * perOut.
function taps(outputs, start, perOut, sourceSize) {
  const widen = Math.max(1, perOut), reach = LOBES * widen;
  return Array.from({length: outputs}, (_, o) => {
    const centre = (o + 0.5 - start) * perOut;
    const first = Math.floor(centre - reach), last = Math.ceil(centre + reach);
    const list = [];
    let total = 0;
    for (let i = first; i <= last; i++) {
      const weight = lanczos((i + 0.5 - centre) / widen);
      if (weight === 0) continue;
      list.push([i, weight]);
      total += weight;
    }
    const inside = list.every(([i]) => i >= 0 && i < sourceSize);
    return {list: list.map(([i, w]) => [Math.min(Math.max(i, 0), sourceSize - 1), w / total]), inside};
  });
}

// The squared errors of the shot against the reference over the picture's opaque
// inside: the pixels whose every source pixel is opaque.
function compare(shot, reference, box) {
  const left = Math.floor(box.left), top = Math.floor(box.top);
  const columns = Math.ceil(box.right) - left, rows = Math.ceil(box.bottom) - top;
  const across = taps(columns, box.left - left, reference.width / (box.right - box.left), reference.width);
  const down = taps(rows, box.top - top, reference.height / (box.bottom - box.top), reference.height);
  const ref = reference.data, stride = reference.width * 4;
  let sum = 0, count = 0;
  // Rows first: each reference row resampled across, kept with its least alpha.
  const across4 = new Float64Array(reference.height * columns * 4);
  const leastAlpha = new Uint8Array(reference.height * columns);
  for (let y = 0; y < reference.height; y++) {
    for (let c = 0; c < columns; c++) {
      const out = (y * columns + c) * 4;
      let least = across[c].inside ? 255 : 0;
      for (const [i, w] of across[c].list) {
        const at = y * stride + i * 4;
        for (let k = 0; k < 4; k++) across4[out + k] += ref[at + k] * w;
        least = Math.min(least, ref[at + 3]);
      }
      leastAlpha[y * columns + c] = least;
    }
  }
  for (let r = 0; r < rows; r++) {
    if (!down[r].inside) continue;
    const sy = top + r;
    if (sy < 0 || sy >= shot.height) continue;
    for (let c = 0; c < columns; c++) {
      const sx = left + c;
      if (sx < 0 || sx >= shot.width) continue;
      const value = [0, 0, 0];
      let opaque = true;
      for (const [j, w] of down[r].list) {
        if (leastAlpha[j * columns + c] !== 255) opaque = false;
        for (let k = 0; k < 3; k++) value[k] += across4[(j * columns + c) * 4 + k] * w;
      }
      if (!opaque) continue;
      const at = (sy * shot.width + sx) * 4;
      for (let k = 0; k < 3; k++) {
        const expected = Math.min(255, Math.max(0, Math.round(value[k])));
        sum += (shot.data[at + k] - expected) ** 2;
      }
      count += 3;
    }
  }
  return {sum, count};
}

const psnr = ({sum, count}) => (sum === 0 ? Infinity : 10 * Math.log10((255 * 255 * count) / sum));

// Where the layout puts a picture on the screen: the full height shown, one scale for
// both axes, the visible width that height's units rounded up to a whole unit and
// centred (so it spills past the sides by less than a unit), the layout squeezed or
// stretched across that width.
function boxOn(screen, picture) {
  const scale = screen.height / LAYOUT.height, visible = Math.ceil(screen.width / scale);
  const origin = (screen.width - visible * scale) / 2;
  const sx = (visible / LAYOUT.width) * scale, sy = scale;
  const cx = origin + picture.x * sx, cy = (LAYOUT.height - picture.y) * sy;
  return {left: cx - (picture.width * sx) / 2, right: cx + (picture.width * sx) / 2,
          top: cy - (picture.height * sy) / 2, bottom: cy + (picture.height * sy) / 2};
}

function measure(shot, references) {
  const screen = {width: shot.width, height: shot.height};
  const total = {sum: 0, count: 0};
  const each = PICTURES.map((picture) => {
    const errors = compare(shot, references.get(picture.name), boxOn(screen, picture));
    total.sum += errors.sum;
    total.count += errors.count;
    return `${picture.name} ${psnr(errors).toFixed(1)}`;
  });
  return `${screen.width} x ${screen.height}: ${psnr(total).toFixed(1)} dB (${each.join(', ')})`;
}

// The level choice at rest on each page, as the browser shows its canvas.
async function pageShots(siteDir, pageList, saveDir) {
  const {serve, defaultSite} = await import('../tests/web/server.mjs');
  const {launchBrowser, Game} = await import('../tests/web/harness.mjs');
  const {menuInPlace, press} = await import('../tests/web/flows.mjs');
  const server = await serve(path.resolve(siteDir ?? defaultSite));
  const browser = await launchBrowser();
  try {
    const shots = [];
    for (const {width, height, ratio} of pageList) {
      const context = await browser.newContext({viewport: {width, height}, deviceScaleFactor: ratio});
      const game = await Game.open(context, server.url);
      await menuInPlace(game);
      await press(game, 'onePlayer');
      await game.seconds(2.5);
      const shot = await game.shot();
      const name = `${width} x ${height} at ratio ${ratio}`;
      if (saveDir) {
        const {left: x, top: y, width: w, height: h} = game.canvas;
        await game.page.screenshot({path: path.join(saveDir, `page-${width}x${height}@${ratio}.png`), clip: {x, y, width: w, height: h}});
      }
      shots.push({name, png: shot});
      await context.close();
    }
    return shots;
  } finally {
    await browser.close();
    await server.close();
  }
}

const args = process.argv.slice(2);
const shotFile = option(args, '--shot');
const resources = option(args, '--resources');
const save = option(args, '--save');
const pages = (option(args, '--pages') ?? '360x640@3,480x1067@3').split(',').map((s) => {
  const [size, ratio] = s.split('@');
  const [width, height] = size.split('x').map(Number);
  return {width, height, ratio: Number(ratio ?? 1)};
});
const page = flag(args, '--page');
const screens = (option(args, '--screens') ?? '768x1024,1080x1920,1440x3200').split(',').map((s) => {
  const [width, height] = s.split('x').map(Number);
  return {width, height};
});
const build = path.resolve(args[0] ?? path.join(root, 'build'));
const scratch = mkdtempSync(path.join(tmpdir(), 'sharpness-'));
try {
  const references = new Map();
  for (const {name} of PICTURES) {
    const file = path.join(scratch, `${name}.png`);
    execFileSync('rsvg-convert', ['-z', String(REFERENCE_ZOOM), path.join(root, 'tools/svg', `${name}.svg`), '-o', file]);
    references.set(name, readPng(file));
  }
  if (shotFile) {
    console.log(measure(readPng(shotFile), references));
  } else if (page) {
    for (const shot of await pageShots(args[0], pages, save)) console.log(`page ${shot.name}, ${measure(shot.png, references)}`);
  } else {
    const env = resources ? {...process.env, NOUGHTS_RESOURCES: path.resolve(resources)} : process.env;
    for (const screen of screens) {
      const script = path.join(scratch, 'level_choice.script'), png = path.join(scratch, 'shot.png');
      writeFileSync(script, levelChoiceScript(screen));
      execFileSync(path.join(build, 'noughts'), ['shot', script, png], {env, stdio: ['ignore', 'ignore', 'inherit']});
      console.log(measure(readPng(png), references));
    }
  }
} finally {
  rmSync(scratch, {recursive: true, force: true});
}
