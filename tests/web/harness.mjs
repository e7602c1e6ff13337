// What the browser tests share: one browser per test file (Chromium, unless a test
// names another engine of drivers/engines.mjs), the site served from 127.0.0.1, and a
// `Game` per page that steps the game's virtual clock, taps design points on the
// canvas by mouse or by touch, reads the console and checks what the canvas shows
// against the game's own art.
//
// Design space: 768 x 1024, origin bottom left, the full height always shown (the
// width follows the canvas's shape at start), so a design point lands on the view at
// x * viewWidth / 768 view units, with viewWidth = ceil(width * 1024 / height). The
// view keeps that shape for the whole run: after a resize it is scaled uniformly to
// fit the canvas, centred.
import {mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {serve, defaultSite} from './server.mjs';
import {decodePng, readPng} from '../../tools/png.mjs';
import * as chromium from './drivers/chromium.mjs';
import {ENGINES} from './drivers/engines.mjs';
import {dispatchTap} from './drivers/touch.mjs';

export const site = process.env.NOUGHTS_WEB_SITE ?? defaultSite;
const resources = fileURLToPath(new URL('../../resources/', import.meta.url));
const FRAMES_PER_SECOND = 60;
const WAIT_MS = 15000;

export async function startServer() {
  return serve(site);
}

export async function launchBrowser(extraArgs) {
  return chromium.launch(extraArgs);
}

// A browser with a profile folder of its own, kept across restarts until removed.
export async function persistentProfile() {
  const dir = await mkdtemp(path.join(tmpdir(), 'noughts-profile-'));
  return {
    dir,
    launch: (contextOptions = {}) =>
      chromium.launchPersistent(dir, {viewport: PHONE, ...contextOptions}),
    remove: () => rm(dir, {recursive: true, force: true}),
  };
}

export const PHONE = {width: 360, height: 640};

const assetCache = new Map();
function asset(name) {
  if (!assetCache.has(name)) assetCache.set(name, readPng(path.join(resources, name)));
  return assetCache.get(name);
}

export const CELLS = [null, [184, 312], [384, 312], [584, 312], [184, 512], [384, 512], [584, 512],
                     [184, 712], [384, 712], [584, 712]];
export const MARK_STYLES = [1, 2, 3, 4];

export class Game {
  constructor(page) {
    this.page = page;
    this.log = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (message) => {
      const text = message.text();
      if (message.type() === 'error') this.errors.push(`console error: ${text} (${message.location().url})`);
      this.log.push(text);
      this.waiters = this.waiters.filter((waiter) => !waiter(text));
    });
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
  }

  // Opens the site in a new page of `context`; resolves once the first frame is drawn.
  static async open(context, url, {pause = true, page = null} = {}) {
    const game = new Game(page ?? (await context.newPage()));
    await game.page.goto(url);
    await game.ready({pause});
    return game;
  }

  async ready({pause = true} = {}) {
    await this.page.waitForFunction(() => Boolean(window.noughts?.ready), null, {timeout: WAIT_MS});
    await this.page.evaluate(async (stop) => {
      await window.noughts.ready;
      if (stop) window.noughts.pause();
    }, pause);
    await this.measureView();
  }

  // The view's shape, which the game takes from the canvas at its start.
  async measureView() {
    const {bufferWidth, bufferHeight} = await this.measure();
    this.viewWidth = Math.ceil((bufferWidth * 1024) / bufferHeight);
  }

  // The page left and opened again, as a player comes back: after the store's writes.
  async reload({pause = true} = {}) {
    await this.page.waitForFunction(() => !(window.Module?.store?.writing > 0));
    await this.page.reload();
    await this.ready({pause});
  }

  // The canvas's place on the page in CSS pixels, and its buffer's size.
  async measure() {
    this.canvas = await this.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return {left: box.left, top: box.top, width: box.width, height: box.height,
              bufferWidth: canvas.width, bufferHeight: canvas.height, ratio: window.devicePixelRatio};
    });
    return this.canvas;
  }

  // Runs n frames of the virtual clock at once.
  step(frames) {
    return this.page.evaluate((n) => window.noughts.step(n), frames);
  }

  seconds(s) {
    return this.step(Math.round(s * FRAMES_PER_SECOND));
  }

  // A design point's place on the page, in CSS pixels.
  at(x, y) {
    const {left, top, width, height} = this.canvas;
    const point = toPixels({width, height, viewWidth: this.viewWidth}, x, y);
    return {x: left + point.x, y: top + point.y};
  }

  // A tap at a design point: a mouse click; a touch when `how` is 'touch' (the
  // driver's own, where it has one); TouchEvents dispatched in the page when it is
  // 'dispatched'.
  async tap(x, y, how = 'mouse') {
    const point = this.at(x, y);
    if (how === 'touch') await this.page.touchscreen.tap(point.x, point.y);
    else if (how === 'dispatched') await dispatchTap(this.page, point);
    else await this.page.mouse.click(point.x, point.y);
  }

  // Resolves with the first console line matching `pattern` from line `from` on.
  waitForLog(pattern, from = 0) {
    const seen = this.log.slice(from).find((line) => pattern.test(line));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no console line ${pattern}; saw:\n${this.log.join('\n')}`)), WAIT_MS);
      this.waiters.push((line) => {
        if (!pattern.test(line)) return false;
        clearTimeout(timer);
        resolve(line);
        return true;
      });
    });
  }

  linesMatching(pattern) {
    return this.log.filter((line) => pattern.test(line));
  }

  audioLog() {
    return this.page.evaluate(() => window.noughts.audioLog.map(({kind, file, frame}) => ({kind, file, frame})));
  }

  // The stored value (none: null), as the site's database holds it now.
  async store() {
    return (await this.stored())[STORE_KEY] ?? null;
  }

  // Every value in the site's database, by key.
  stored() {
    return this.page.evaluate(inDatabase, {write: null});
  }

  // Puts values in the site's database ({key: text}), as if a page had left them.
  storeValues(values) {
    return this.page.evaluate(inDatabase, {write: values});
  }

  // Resolves once this tab has read the stored value `text` (another tab's write).
  toldOf(text) {
    return this.page.waitForFunction((value) => window.Module?.store?.value === value, text);
  }

  // The canvas as presented: a screenshot after two animation frames, in device pixels.
  async shot() {
    await this.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const {left, top, width, height} = this.canvas;
    const shot = decodePng(await this.page.screenshot({clip: {x: left, y: top, width, height}}));
    return {...shot, viewWidth: this.viewWidth};
  }
}

// How the view lies on a picture of the canvas `width` x `height` pixels: the pixels
// a view unit covers and the view's top left corner.
function viewOn({width, height, viewWidth}) {
  const perUnit = Math.min(width / viewWidth, height / 1024);
  return {perUnit, left: (width - viewWidth * perUnit) / 2, top: (height - 1024 * perUnit) / 2,
          perDesignX: (viewWidth / 768) * perUnit};
}

function toPixels(picture, x, y) {
  const view = viewOn(picture);
  return {x: view.left + x * view.perDesignX, y: view.top + (1024 - y) * view.perUnit};
}

// The share (0 to 1) of the screen pixels over an asset's opaque inside whose colour
// lies within the colours of the 3 x 3 texels around the one they show (give or take
// the tolerance): near 1 where the asset is shown unhidden at that design point, low
// where it is not.
export function shown(shot, assetName, x, y, {tolerance = 24} = {}) {
  const art = asset(assetName);
  const view = viewOn(shot);
  const perTexelX = view.perDesignX, perTexelY = view.perUnit;
  const centre = toPixels(shot, x, y);
  const left = centre.x - (art.width * perTexelX) / 2;
  const top = centre.y - (art.height * perTexelY) / 2;
  let considered = 0, matched = 0;
  for (let py = Math.floor(top); py < Math.floor(top + art.height * perTexelY); py++) {
    for (let px = Math.floor(left); px < Math.floor(left + art.width * perTexelX); px++) {
      const range = opaqueRange(art, Math.floor((px + 0.5 - left) / perTexelX), Math.floor((py + 0.5 - top) / perTexelY));
      if (!range) continue;
      considered++;
      if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) continue;
      const at = (py * shot.width + px) * 4;
      if ([0, 1, 2].every((c) => shot.data[at + c] >= range.low[c] - tolerance && shot.data[at + c] <= range.high[c] + tolerance)) {
        matched++;
      }
    }
  }
  return considered === 0 ? 0 : matched / considered;
}

function opaqueRange(art, tx, ty) {
  const low = [255, 255, 255], high = [0, 0, 0];
  for (let y = ty - 1; y <= ty + 1; y++) {
    for (let x = tx - 1; x <= tx + 1; x++) {
      if (x < 0 || y < 0 || x >= art.width || y >= art.height) return null;
      const at = (y * art.width + x) * 4;
      if (art.data[at + 3] < 240) return null;
      for (let c = 0; c < 3; c++) {
        low[c] = Math.min(low[c], art.data[at + c]);
        high[c] = Math.max(high[c], art.data[at + c]);
      }
    }
  }
  return {low, high};
}

// The best share of any mark style of a side (1 or 2) shown in a cell.
export function markShown(shot, side, cell) {
  const [x, y] = CELLS[cell];
  return Math.max(...MARK_STYLES.map((style) => shown(shot, `Player${side}_${style}.png`, x, y)));
}

// What occupies each cell 1..9: 0 free, 1 or 2 the side whose mark is shown.
export function cellsShown(shot) {
  const cells = [null];
  for (let k = 1; k <= 9; k++) {
    cells.push(markShown(shot, 1, k) > 0.6 ? 1 : markShown(shot, 2, k) > 0.6 ? 2 : 0);
  }
  return cells;
}

// A region of the canvas around a design point, as grey levels, for comparing what
// one place shows at two moments (the score labels).
export function region(shot, x, y, halfWidth, halfHeight) {
  const topLeft = toPixels(shot, x - halfWidth, y + halfHeight);
  const bottomRight = toPixels(shot, x + halfWidth, y - halfHeight);
  const x0 = Math.floor(topLeft.x), x1 = Math.ceil(bottomRight.x);
  const y0 = Math.floor(topLeft.y), y1 = Math.ceil(bottomRight.y);
  const grey = [];
  for (let py = y0; py < y1; py++) {
    for (let px = x0; px < x1; px++) {
      const at = (py * shot.width + px) * 4;
      grey.push((shot.data[at] + shot.data[at + 1] + shot.data[at + 2]) / 3);
    }
  }
  return grey;
}

// The share of the two regions' pixels that differ by more than a little.
export function difference(a, b) {
  let differing = 0;
  for (let i = 0; i < Math.min(a.length, b.length); i++) if (Math.abs(a[i] - b[i]) > 40) differing++;
  return differing / Math.max(a.length, 1);
}

export const SCORE_LABELS = [null, [158, 60], [384, 60], [615, 60]];
export function scoreRegion(shot, label) {
  const [x, y] = SCORE_LABELS[label];
  return region(shot, x, y, 45, 40);
}

export const STORE_KEY = 'noughts/store';

// In the page: puts `write` ({key: text}) in the game's database when given, then
// answers every value there by key. The database is made as the game makes it.
function inDatabase({write}) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open('noughts', 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('store');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const db = opening.result;
      const transaction = db.transaction('store', write ? 'readwrite' : 'readonly');
      const objects = transaction.objectStore('store');
      for (const [key, value] of Object.entries(write ?? {})) objects.put(value, key);
      const values = {};
      const cursor = objects.openCursor();
      cursor.onsuccess = () => {
        if (!cursor.result) return;
        values[cursor.result.key] = cursor.result.value;
        cursor.result.continue();
      };
      transaction.oncomplete = () => {
        db.close();
        resolve(values);
      };
      transaction.onabort = () => reject(transaction.error);
    };
  });
}

// The store's text as entries: {KEY: value}.
export function storeEntries(text) {
  const entries = {};
  for (const line of (text ?? '').split('\n')) {
    const match = /^(\S+) (-?\d+)$/.exec(line);
    if (match && match[1] !== 'noughts-store' && match[1] !== 'end') entries[match[1]] = Number(match[2]);
  }
  return entries;
}

// Runs `body(game, context)` on the site in a fresh context (its own storage) and
// checks that nothing went to the console as an error and no page error was thrown.
export async function withGame(browser, url, {context: contextOptions = {}, ...openOptions}, body) {
  const context = await browser.newContext({viewport: PHONE, ...contextOptions});
  try {
    const game = await Game.open(context, url, openOptions);
    await body(game, context);
    assertClean(game);
  } finally {
    await context.close();
  }
}

// The page a player came from before the game, for the browser's back button.
// Runs `body(games, context)` on `count` tabs of the site in one fresh context (they
// share its storage), and checks each as withGame does.
export async function withTabs(browser, url, count, body) {
  const context = await browser.newContext({viewport: PHONE});
  try {
    const games = [];
    for (let tab = 0; tab < count; tab++) games.push(await Game.open(context, url));
    await body(games, context);
    games.forEach(assertClean);
  } finally {
    await context.close();
  }
}

export const CAME_FROM = 'data:text/html,<title>another page</title>';

// Runs `body(game)` on the site opened in a fresh context's page that showed CAME_FROM
// first, so that the browser's back button has a page to go back to.
export async function withGameAfterAnotherPage(browser, url, body) {
  const context = await browser.newContext({viewport: PHONE});
  try {
    const page = await context.newPage();
    await page.goto(CAME_FROM);
    await body(await Game.open(context, url, {page}));
  } finally {
    await context.close();
  }
}

// Runs `body(game)` on the site with no network: visited once from a server of its own
// until the service worker controls the page, then reloaded with the server gone.
// Checks that nothing went to the console as an error and no page error was thrown.
export async function withGameOffline(browser, body) {
  const server = await startServer();
  const context = await browser.newContext({viewport: PHONE});
  try {
    const game = await Game.open(context, server.url);
    await game.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, {once: true}));
      }
    });
    assertClean(game);
    await server.close();
    await game.reload();
    await body(game);
    assertClean(game);
  } finally {
    await context.close();
    await server.close();
  }
}

export function assertClean(game) {
  if (game.errors.length > 0) throw new Error(`errors on the page:\n${game.errors.join('\n')}`);
}

// Starts a server and a browser before the file's tests and stops them after: Chromium
// with `extraArgs`, or the engine named by `engine` (drivers/engines.mjs).
export function sharedBrowser(hooks, extraArgs, {engine = 'chromium'} = {}) {
  const shared = {};
  hooks.before(async () => {
    shared.server = await startServer();
    shared.url = shared.server.url;
    shared.browser = engine === 'chromium' ? await launchBrowser(extraArgs) : await ENGINES[engine].launch();
  });
  hooks.after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}
