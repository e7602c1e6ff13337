// The resources as the browser build packs them, written to a folder of their own:
//   node tools/web_resources.mjs SOURCE_ROOT OUT_DIR
// - the font cut down to the glyphs the game can draw with it, found from the label
//   texts in the game's code (fontTools' subsetter, Debian's python3-fonttools);
// - each picture palette-quantised (pngquant) where the result cannot be told apart
//   from the source (pictureBound below), else the source picture as it is;
// - every other file copied (the sounds, the particle files, the font's licence).
// A label text the scan cannot read stops the build: the font would miss its glyphs.
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {decodePng} from './png.mjs';

// The game's own folders: every text a label shows is set there.
const GAME_FOLDERS = ['app', 'menus', 'board', 'opponent'];
// What an integer printed by std::to_string can hold.
const INTEGER_TEXT = '-0123456789';
const FONT = 'arial.ttf';
const LEFT_OUT = new Set(['README.md']);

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

// The quantised picture's difference when it stays within the bound and is smaller,
// else null. Without dithering the palette's steps stay flat areas, which compress
// better and lie closer to the source at their worst pixel.
function quantised(source, out) {
  try {
    execFileSync('pngquant', ['--quality=0-100', '--nofs', '--speed=1', '--strip', '--force', '--output', out, '--', source],
                 {stdio: 'ignore'});
  } catch {
    return null;  // pngquant found no palette good enough
  }
  const bytes = readFileSync(out);
  const difference = pictureDifference(decodePng(readFileSync(source)), decodePng(bytes));
  const within = difference.mean <= pictureBound.mean && difference.max <= pictureBound.max;
  return within && bytes.length < statSync(source).size ? difference : null;
}

function build(root, outDir) {
  const resources = path.join(root, 'resources');
  rmSync(outDir, {recursive: true, force: true});
  mkdirSync(outDir, {recursive: true});
  const report = [];
  for (const name of readdirSync(resources).sort()) {
    if (LEFT_OUT.has(name)) continue;
    const source = path.join(resources, name), out = path.join(outDir, name);
    if (name === FONT) {
      const {characters} = labelCharacters(root);
      subsetFont(source, out, characters);
      report.push(`${name}: the glyphs of "${characters}"`);
    } else if (name.endsWith('.png')) {
      const difference = quantised(source, out);
      if (!difference) copyFileSync(source, out);
      else report.push(`${name}: quantised (mean ${difference.mean.toFixed(2)}, max ${difference.max.toFixed(0)})`);
    } else {
      copyFileSync(source, out);
    }
  }
  writeFileSync(path.join(outDir, '..', `${path.basename(outDir)}.txt`), report.join('\n') + '\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, outDir] = process.argv.slice(2);
  if (!root || !outDir) {
    console.error('usage: node tools/web_resources.mjs SOURCE_ROOT OUT_DIR');
    process.exit(2);
  }
  build(path.resolve(root), path.resolve(outDir));
}
