// The resources as the browser build takes them, written to a folder of their own:
//   node tools/web_resources.mjs SOURCE_ROOT OUT_DIR [PICTURES_DIR]
// OUT_DIR/packed holds what the game reads before its first frame, packed with the
// game: the particle files, the font's licence and the font cut down to the glyphs
// the game can draw with it, found from the label texts in the game's code
// (fontTools' subsetter, Debian's python3-fonttools). OUT_DIR/streamed holds what the
// page fetches one file at a time, each when it is needed: the sounds as they are,
// and each picture of PICTURES_DIR (NAME.png, and NAME@2x.png, NAME@3x.png where
// there are such) as WebP, in the smallest of a few encodings that stays within
// pictureBound of it (a palette of 64, 128 or 256 colours through pngquant, then
// lossless WebP; near-lossless WebP; lossy WebP, with lossy or else lossless alpha;
// plain lossless WebP, exact, when none does). OUT_DIR/pictures.json
// lists the pictures: each one's densities with its pixel size, whether every pixel
// is opaque and how far from its centre it paints, as the renderer needs them.
// PICTURES_DIR is SOURCE_ROOT/resources unless given.
// A label text the scan cannot read stops the build: the font would miss its glyphs.
import {execFile as execFileCallback, execFileSync} from 'node:child_process';
import {copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {availableParallelism, tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';
import {decodePng} from './png.mjs';

const execFile = promisify(execFileCallback);
// The game's own folders: every text a label shows is set there.
const GAME_FOLDERS = ['app', 'menus', 'board', 'opponent'];
// What an integer printed by std::to_string can hold.
const INTEGER_TEXT = '-0123456789';
const FONT = 'arial.ttf';
const LEFT_OUT = new Set(['README.md']);
const STREAMED = /\.mp3$/;
// A picture at a density: NAME.png (1x), NAME@2x.png, NAME@3x.png.
const PICTURE = /^(.+?)(?:@([23])x)?\.png$/;

// How far a quantised picture may lie from its source, in 0..255 steps of each
// channel of the colour as shown (premultiplied by alpha) and of alpha: the mean over
// every pixel and channel (at most one step), and the largest single difference (a few
// pixels on an edge or in a gradient, under a fifth of the range).
export const pictureBound = {mean: 1, max: 48};

function sourceFiles(root) {
  const files = [];
  for (const folder of GAME_FOLDERS) {
    const dir = path.join(root, folder);
    for (const name of readdirSync(dir)) {
      if (/\.(cpp|h)$/.test(name)) files.push(path.join(dir, name));
    }
  }
  return files.sort();
}

// The text argument of each label call in a C++ source: createWithTTF's first
// argument and setString's only one.
const LABEL_CALL = /\b(?:createWithTTF|setString)\s*\(/g;

// The first argument of a call whose '(' ends just before `from`: up to the ',' or ')'
// that closes it, brackets and string literals skipped whole.
function firstArgument(text, from) {
  let depth = 0;
  for (let at = from; at < text.length; at++) {
    const c = text[at];
    if (c === '"') {
      for (at++; at < text.length && text[at] !== '"'; at++) if (text[at] === '\\') at++;
    } else if (c === '(' || c === '[' || c === '{') depth++;
    else if ((c === ')' || c === ']' || c === '}') && depth > 0) depth--;
    else if ((c === ',' || c === ')') && depth === 0) return text.slice(from, at).trim();
  }
  return text.slice(from).trim();
}
const LITERAL = /^"((?:[^"\\]|\\.)*)"$/;
const INTEGER_CALL = /^std::to_string\(.*\)$/;

// Every character a label of the game can show, with the places it comes from.
export function labelCharacters(root) {
  const characters = new Set();
  const places = [];
  for (const file of sourceFiles(root)) {
    const text = readFileSync(file, 'utf8');
    for (const match of text.matchAll(LABEL_CALL)) {
      const argument = firstArgument(text, match.index + match[0].length);
      const line = text.slice(0, match.index).split('\n').length;
      const place = `${path.relative(root, file)}:${line}`;
      const literal = LITERAL.exec(argument);
      let shown;
      if (literal) shown = JSON.parse(`"${literal[1]}"`);
      else if (INTEGER_CALL.test(argument)) shown = INTEGER_TEXT;
      else throw new Error(`${place}: a label text the font subset cannot read: ${argument}`);
      for (const character of shown) characters.add(character);
      places.push(place);
    }
  }
  if (places.length === 0) throw new Error('no label text found in the game\'s code');
  return {characters: [...characters].sort().join(''), places};
}

function subsetFont(source, out, characters) {
  execFileSync('/usr/bin/python3', ['-m', 'fontTools.subset', source, `--text=${characters}`,
                                    `--output-file=${out}`, '--notdef-outline'],
               {stdio: 'pipe'});  // its warnings (tables it drops) are no news
}

// Mean and largest difference of two RGBA pictures of one size, colour premultiplied.
export function pictureDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return {mean: Infinity, max: Infinity};
  let sum = 0, max = 0;
  for (let at = 0; at < a.data.length; at += 4) {
    const alphaA = a.data[at + 3], alphaB = b.data[at + 3];
    for (let c = 0; c < 4; c++) {
      const shownA = c === 3 ? alphaA : (a.data[at + c] * alphaA) / 255;
      const shownB = c === 3 ? alphaB : (b.data[at + c] * alphaB) / 255;
      const difference = Math.abs(shownA - shownB);
      sum += difference;
      if (difference > max) max = difference;
    }
  }
  return {mean: sum / a.data.length, max};
}

// The pixels of a PNG or WebP picture, straight alpha (dwebp from Debian's webp).
export function decodePicture(bytes) {
  if (bytes.subarray(0, 4).toString('latin1') !== 'RIFF') return decodePng(bytes);
  const pam = execFileSync('dwebp', ['-quiet', '-pam', '-o', '-', '--', '-'], {input: bytes, maxBuffer: 1 << 30});
  const head = pam.toString('latin1', 0, 200);
  const width = Number(/WIDTH (\d+)/.exec(head)[1]), height = Number(/HEIGHT (\d+)/.exec(head)[1]);
  const data = pam.subarray(head.indexOf('ENDHDR\n') + 7);
  if (/DEPTH 4/.test(head)) return {width, height, data};
  const rgba = new Uint8Array(width * height * 4);  // an opaque picture comes as RGB
  for (let i = 0, o = 0; o < rgba.length; i += 3, o += 4) rgba.set([data[i], data[i + 1], data[i + 2], 255], o);
  return {width, height, data: rgba};
}

// Whether every pixel is opaque (the renderer then draws it without blending), and how
// far from the centre a pixel that shows anything reaches, plus a pixel for the linear
// filter's spill: the renderer's own measure of a decoded picture.
export function pictureShape({width, height, data}) {
  let opaque = true, farthest = 0;
  for (let y = 0; y < height; y++) {
    const row = y * width * 4;
    let first = 0, last = width - 1;
    while (first < width && data[row + first * 4 + 3] === 0) first++;
    if (first < width) {
      while (data[row + last * 4 + 3] === 0) last--;
      const dy = Math.max(Math.abs(y - height / 2), Math.abs(y + 1 - height / 2));
      const dx = Math.max(Math.abs(first - width / 2), Math.abs(last + 1 - width / 2));
      farthest = Math.max(farthest, dx * dx + dy * dy);
    }
    for (let x = 0; opaque && x < width; x++) opaque = data[row + x * 4 + 3] === 255;
  }
  return {opaque, reach: Math.sqrt(farthest) + 1};
}

// The encodings tried for a picture, each from the source to a WebP file. Without
// dithering the palette's steps stay flat areas, which compress better and lie closer
// to the source at their worst pixel.
const WEBP = ['cwebp', '-quiet'];
const webp = (...args) => execFile(WEBP[0], [...WEBP.slice(1), ...args]);
// A palette of `colours` through pngquant, then lossless WebP.
const palette = (colours) => async (source, out) => {
  await execFile('pngquant', [String(colours), '--nofs', '--speed=3', '--strip', '--force', '--output', `${out}.png`,
                              '--', source]);
  await webp('-lossless', '-z', '6', `${out}.png`, '-o', out);
};
const ENCODINGS = {
  'palette of 64': palette(64),
  'palette of 128': palette(128),
  'palette of 256': palette(256),
  'near-lossless': (source, out) => webp('-near_lossless', '60', '-z', '6', source, '-o', out),
  // A smooth gradient of alpha (the round end's veil) takes a lossy alpha too.
  'lossy alpha': (source, out) => webp('-q', '50', '-alpha_q', '30', '-alpha_filter', 'best', '-m', '6', source, '-o', out),
  'lossy': (source, out) => webp('-q', '80', '-alpha_q', '100', '-m', '4', source, '-o', out),
};

// The encodings tried on a picture, each a function of `within` (the encoding's bytes
// and difference when it stays within the bound, else null). A larger palette is
// tried only when a smaller one is not within, and lossless alpha only when lossy is not.
const TRIES = [
  async (within) => {
    const middle = await within('palette of 128');
    return middle ? (await within('palette of 64')) ?? middle : within('palette of 256');
  },
  (within) => within('near-lossless'),
  async (within) => (await within('lossy alpha')) ?? within('lossy'),
];

// The smallest encoding within the bound (else the exact one) and what it shows.
async function encodePicture(source, out, scratch) {
  const pixels = decodePicture(readFileSync(source));
  const within = async (name) => {
    const candidate = path.join(scratch, `${path.basename(out)}.${name.replaceAll(' ', '-')}.webp`);
    try {
      await ENCODINGS[name](source, candidate);
    } catch {
      return null;  // pngquant found no palette good enough
    }
    const bytes = readFileSync(candidate);
    const difference = pictureDifference(pixels, decodePicture(bytes));
    return difference.mean <= pictureBound.mean && difference.max <= pictureBound.max ? {name, bytes, difference} : null;
  };
  let best = null;
  for (const tryOn of TRIES) {
    const found = await tryOn(within);
    if (found && (!best || found.bytes.length < best.bytes.length)) best = found;
  }
  if (!best) {
    await webp('-lossless', '-exact', '-z', '6', source, '-o', out);
    best = {name: 'exact', bytes: readFileSync(out), difference: {mean: 0, max: 0}};
  }
  writeFileSync(out, best.bytes);
  return {...best, shape: pictureShape(decodePicture(best.bytes)), size: [pixels.width, pixels.height]};
}

// Runs the jobs, a few at a time.
async function inParallel(jobs, width) {
  const results = new Array(jobs.length);
  let next = 0;
  const worker = async () => {
    while (next < jobs.length) {
      const at = next++;
      results[at] = await jobs[at]();
    }
  };
  await Promise.all(Array.from({length: Math.min(width, jobs.length)}, worker));
  return results;
}

async function packPictures(picturesDir, streamed, report) {
  const scratch = mkdtempSync(path.join(tmpdir(), 'noughts-pictures-'));
  const pictures = {};
  const jobs = readdirSync(picturesDir).sort().filter((file) => PICTURE.test(file)).map((file) => async () => {
    const [, stem, density = '1'] = PICTURE.exec(file);
    const out = `${file.slice(0, -'.png'.length)}.webp`;
    const {name, bytes, difference, shape, size} = await encodePicture(path.join(picturesDir, file), path.join(streamed, out), scratch);
    (pictures[`${stem}.png`] ??= {})[density] = {file: out, width: size[0], height: size[1], ...shape};
    report.push(`${file}: ${name}, ${bytes.length} bytes (mean ${difference.mean.toFixed(2)}, max ${difference.max.toFixed(0)})`);
  });
  try {
    await inParallel(jobs, Number(process.env.NOUGHTS_JOBS) || Math.min(4, availableParallelism()));
  } finally {
    rmSync(scratch, {recursive: true, force: true});
  }
  return Object.fromEntries(Object.keys(pictures).sort().map((name) => [name, pictures[name]]));
}

async function build(root, outDir, picturesDir) {
  const resources = path.join(root, 'resources');
  const packed = path.join(outDir, 'packed'), streamed = path.join(outDir, 'streamed');
  rmSync(outDir, {recursive: true, force: true});
  mkdirSync(packed, {recursive: true});
  mkdirSync(streamed, {recursive: true});
  const report = [];
  for (const name of readdirSync(resources).sort()) {
    if (LEFT_OUT.has(name) || PICTURE.test(name)) continue;
    const source = path.join(resources, name);
    if (name === FONT) {
      const {characters} = labelCharacters(root);
      subsetFont(source, path.join(packed, name), characters);
      report.push(`${name}: the glyphs of "${characters}"`);
    } else {
      copyFileSync(source, path.join(STREAMED.test(name) ? streamed : packed, name));
    }
  }
  const pictures = await packPictures(picturesDir, streamed, report);
  const sounds = readdirSync(streamed).filter((name) => STREAMED.test(name)).sort();
  writeFileSync(path.join(outDir, 'pictures.json'), JSON.stringify({pictures, sounds}, null, 1) + '\n');
  writeFileSync(path.join(outDir, '..', `${path.basename(outDir)}.txt`), report.join('\n') + '\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, outDir, picturesDir] = process.argv.slice(2);
  if (!root || !outDir) {
    console.error('usage: node tools/web_resources.mjs SOURCE_ROOT OUT_DIR [PICTURES_DIR]');
    process.exit(2);
  }
  await build(path.resolve(root), path.resolve(outDir), path.resolve(picturesDir ?? path.join(root, 'resources')));
}
