// Makes the site folder a server hands out, from the linked game, the page's files and
// the resources the page streams (tools/web_resources.mjs):
//   node tools/pack_site.mjs BUILT_DIR PAGE_DIR OUT_DIR [RESOURCES_DIR]
// - the game's files, the page's script and each streamed resource (in res/) get their
//   content's hash in their names (noughts.1a2b3c4d5e.wasm), so a server may let
//   browsers keep them for a year: a changed file is a new name. index.html names them,
//   tells page.js the game's own names (which noughts.js asks for) in a JSON script
//   "site-files", and the game its streamed resources in a JSON script
//   "site-resources": each picture's densities as [width, height, opaque (1 or 0),
//   reach, file], and each sound's file; it asks the browser to fetch the game's files
//   at once (preload links, and a script for the WebAssembly), not only once the page's
//   script has run;
// - the style sheet goes inside index.html: a page that waits for no other file
//   before it shows its loading bar;
// - sw.js learns the site's version (a hash of every file) and the files to keep: those
//   every page loads, and the pictures of each density;
// - each file that compresses well gets a gzip (.gz) and a brotli (.br) copy beside it,
//   for a server to send to browsers that take them.
// OUT_DIR is made anew, so no file of an earlier build is left in it. RESOURCES_DIR is
// BUILT_DIR/../web-resources unless given.
import {createHash} from 'node:crypto';
import {cpSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const GAME_FILES = ['noughts.js', 'noughts.wasm', 'noughts.data'];
const PAGE_FILES = ['page.js'];
const STYLE = 'noughts.css';
// Kept by the service worker besides the hashed files: what a visit loads (the SVG
// icon is the page's). The PNG icons are the home screen's, fetched (and kept) when it asks.
const KEPT = ['./', 'manifest.webmanifest', 'icons/icon.svg'];
const COMPRESSED = new Set(['.html', '.js', '.css', '.wasm', '.data', '.webmanifest', '.svg', '.json', '.txt']);
const WORTH_IT = 0.9;  // a compressed copy is kept when at most this share of the file
const STREAMED_DIR = 'res';
// How the browser is asked to fetch each game file early: as noughts.js and page.js
// will ask for it, so that the early answer is the one they use. The WebAssembly is
// fetched by a script at the top of the page instead, which page.js hands to the game:
// WebKit fetches a file again for fetch() whatever a preload link asked.
const PRELOADS = {'noughts.js': 'as="script"', 'noughts.data': 'as="fetch" crossorigin'};
const earlyFetch = (name) => `<script>window.noughtsWasm = self.fetch && fetch(${JSON.stringify(name)}, ` +
                             '{credentials: "same-origin"});</script>';
export const HASHED_NAME = /\.[0-9a-f]{10}\.[a-z]+$/;

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex');

function hashedName(name, bytes) {
  const extension = path.extname(name);
  return `${name.slice(0, -extension.length)}.${hashOf(bytes).slice(0, 10)}${extension}`;
}

function filesIn(dir, base = dir) {
  return readdirSync(dir, {withFileTypes: true}).flatMap((entry) => {
    const file = path.join(dir, entry.name);
    return entry.isDirectory() ? filesIn(file, base) : [path.relative(base, file)];
  });
}

// Replaces the one place in `text` that `pattern` matches; a missing one is a build error.
function replaceOnce(text, pattern, replacement, what) {
  if (!pattern.test(text)) throw new Error(`pack_site: ${what} not found`);
  return text.replace(pattern, replacement);
}

// Copies the streamed resources into res/ under hashed names; returns what the game is
// told of them, the sounds' files and the pictures' files by density.
function packStreamed(resourcesDir, outDir) {
  const {pictures, sounds} = JSON.parse(readFileSync(path.join(resourcesDir, 'pictures.json'), 'utf8'));
  mkdirSync(path.join(outDir, STREAMED_DIR));
  const place = (name) => {
    const file = `${STREAMED_DIR}/${hashedName(name, readFileSync(path.join(resourcesDir, 'streamed', name)))}`;
    cpSync(path.join(resourcesDir, 'streamed', name), path.join(outDir, file));
    return file;
  };
  const told = {pictures: {}, sounds: {}};
  const byDensity = {};
  for (const [name, densities] of Object.entries(pictures)) {
    told.pictures[name] = Object.fromEntries(Object.entries(densities).map(([density, {file, width, height, opaque, reach}]) => {
      const placed = place(file);
      (byDensity[density] ??= []).push(placed);
      return [density, [width, height, opaque ? 1 : 0, Math.ceil(reach * 100) / 100, placed]];
    }));
  }
  for (const name of sounds) told.sounds[name] = place(name);
  return {told, files: Object.values(told.sounds), byDensity};
}

export function pack(builtDir, pageDir, outDir, resourcesDir = path.join(builtDir, '..', 'web-resources')) {
  rmSync(outDir, {recursive: true, force: true});
  mkdirSync(outDir, {recursive: true});
  cpSync(pageDir, outDir, {recursive: true});
  const names = {};
  for (const [dir, list] of [[builtDir, GAME_FILES], [pageDir, PAGE_FILES]]) {
    for (const name of list) {
      const bytes = readFileSync(path.join(dir, name));
      names[name] = hashedName(name, bytes);
      writeFileSync(path.join(outDir, names[name]), bytes);
      if (dir === pageDir) rmSync(path.join(outDir, name));
    }
  }

  const indexFile = path.join(outDir, 'index.html');
  let index = readFileSync(indexFile, 'utf8');
  const style = readFileSync(path.join(pageDir, STYLE), 'utf8').trim();
  index = replaceOnce(index, /<link rel="stylesheet" href="noughts\.css">/, () => `<style>\n${style}\n  </style>`,
                      'the style sheet link');
  rmSync(path.join(outDir, STYLE));
  const gameNames = Object.fromEntries(GAME_FILES.map((name) => [name, names[name]]));
  const streamed = packStreamed(resourcesDir, outDir);
  const preloads = [earlyFetch(names['noughts.wasm']),
                    ...Object.entries(PRELOADS).map(([name, as]) => `<link rel="preload" href="${names[name]}" ${as}>`)]
    .join('\n  ');
  index = replaceOnce(index, /<link rel="manifest"/, () => `${preloads}\n  <link rel="manifest"`, 'the manifest link');
  index = replaceOnce(index, /<script src="page\.js" defer><\/script>/, () =>
                      `<script id="site-files" type="application/json">${JSON.stringify(gameNames)}</script>\n` +
                      `  <script id="site-resources" type="application/json">${JSON.stringify(streamed.told)}</script>\n` +
                      `  <script src="${names['page.js']}" defer></script>`, 'the page script');
  writeFileSync(indexFile, index);

  const workerFile = path.join(outDir, 'sw.js');
  const version = createHash('sha256');
  for (const name of filesIn(outDir).filter((name) => name !== 'sw.js').sort()) {
    version.update(name).update(readFileSync(path.join(outDir, name)));
  }
  const site = {version: version.digest('hex').slice(0, 16), files: [...KEPT, ...Object.values(names), ...streamed.files],
                densities: streamed.byDensity};
  writeFileSync(workerFile, replaceOnce(readFileSync(workerFile, 'utf8'), /\/\* site \*\/[^;]*;/,
                                        `/* site */ ${JSON.stringify(site)};`, 'the service worker\'s site'));

  for (const name of filesIn(outDir)) {
    if (!COMPRESSED.has(path.extname(name))) continue;
    const file = path.join(outDir, name);
    const bytes = readFileSync(file);
    const gzip = gzipSync(bytes, {level: 9});
    const brotli = brotliCompressSync(bytes, {params: {[constants.BROTLI_PARAM_QUALITY]: 11,
                                                       [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
    if (gzip.length <= bytes.length * WORTH_IT) writeFileSync(`${file}.gz`, gzip);
    if (brotli.length <= bytes.length * WORTH_IT) writeFileSync(`${file}.br`, brotli);
  }
  return {names, site};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [builtDir, pageDir, outDir, resourcesDir] = process.argv.slice(2);
  if (!builtDir || !pageDir || !outDir) {
    console.error('usage: node tools/pack_site.mjs BUILT_DIR PAGE_DIR OUT_DIR [RESOURCES_DIR]');
    process.exit(2);
  }
  pack(path.resolve(builtDir), path.resolve(pageDir), path.resolve(outDir), resourcesDir && path.resolve(resourcesDir));
}
