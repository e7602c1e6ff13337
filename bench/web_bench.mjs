// Benchmarks of the game in a browser (headless Chromium, WebGL through SwiftShader):
//   node bench/web_bench.mjs [SITE_DIR]      (default build-web/site)
// 1. the site's size, each file and in all, as served and gzip-compressed;
// 2. navigation to the game's first frame, cold (a fresh profile each time), median of 5;
// 3. main-thread time per frame on a 1080 x 1920 canvas in the busiest second (the
//    round end panel coming in with the celebration running) and in a scene fade;
// 4. frames drawn per second and main-thread busy share on a board where nothing moves.
import {readdir, readFile, stat} from 'node:fs/promises';
import {gzipSync} from 'node:zlib';
import path from 'node:path';
import {launchBrowser, Game} from '../tests/web/harness.mjs';
import {serve, defaultSite} from '../tests/web/server.mjs';
import {openTwoPlayers, twoPlayerWin, menuInPlace, press} from '../tests/web/flows.mjs';

const site = path.resolve(process.argv[2] ?? defaultSite);
const PHONE_3X = {viewport: {width: 360, height: 640}, deviceScaleFactor: 3};

async function filesIn(dir) {
  const files = [];
  for (const entry of await readdir(dir, {withFileTypes: true})) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) files.push(...(await filesIn(file)));
    else files.push(file);
  }
  return files.sort();
}

const kB = (bytes) => `${(bytes / 1024).toFixed(1)} kB`;
const ms = (value) => `${value.toFixed(2)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function siteSize() {
  console.log(`site size (${site}):`);
  let raw = 0, packed = 0;
  for (const file of await filesIn(site)) {
    const bytes = await readFile(file);
    const gzipped = gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    packed += gzipped;
    console.log(`  ${path.relative(site, file).padEnd(28)} ${kB(bytes.length).padStart(10)}  gzip ${kB(gzipped).padStart(10)}`);
  }
  console.log(`  ${'all'.padEnd(28)} ${kB(raw).padStart(10)}  gzip ${kB(packed).padStart(10)}`);
}

// The page's own clock when the first frame was drawn, from navigation start.
function markFirstFrame() {
  const wait = setInterval(() => {
    if (!window.noughts?.ready) return;
    clearInterval(wait);
    window.noughts.ready.then(() => { window.firstFrameAt = performance.now(); });
  }, 1);
}

async function startUp(browser, url) {
  const times = [];
  for (let run = 0; run < 5; run++) {
    const context = await browser.newContext(PHONE_3X);
    await context.addInitScript(markFirstFrame);
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.firstFrameAt !== undefined, null, {timeout: 30000});
    times.push(await page.evaluate(() => window.firstFrameAt));
    await context.close();
  }
  console.log(`navigation to first frame: median ${ms(median(times))} (runs: ${times.map((t) => t.toFixed(0)).join(', ')} ms)`);
}

// The time of each of `frames` engine frames, stepped one at a time: on the main
// thread alone (WebGL only queues the drawing there), and until the frame's pixels
// exist (a one-pixel read waits for the GPU process to draw it).
function frameTimes(game, frames, {untilPixels = false} = {}) {
  return game.page.evaluate(([n, readBack]) => {
    const gl = document.getElementById('canvas').getContext('webgl');
    const pixel = new Uint8Array(4);
    const times = [];
    for (let i = 0; i < n; i++) {
      const start = performance.now();
      window.noughts.step(1);
      if (readBack) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      times.push(performance.now() - start);
    }
    return times;
  }, [frames, untilPixels]);
}

function summary(times) {
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  return `mean ${ms(mean)}, median ${ms(median(times))}, worst ${ms(Math.max(...times))}`;
}

// The same stretch of the game played twice from the same point: timed on the main
// thread, then until the pixels.
async function timeStretch(browser, url, name, frames, reachStart) {
  const lines = [];
  for (const untilPixels of [false, true]) {
    const context = await browser.newContext(PHONE_3X);
    const game = await Game.open(context, url);
    await reachStart(game);
    lines.push(`${untilPixels ? 'until the pixels' : 'main thread'} ${summary(await frameTimes(game, frames, {untilPixels}))}`);
    await context.close();
  }
  console.log(`${name} (${frames} frames): ${lines.join('; ')}`);
}

const busiestSecond = (browser, url) =>
  timeStretch(browser, url, 'busiest second (panel coming in, celebration running), 1080 x 1920', 60, async (game) => {
    await openTwoPlayers(game);
    await twoPlayerWin(game);
    await game.step(50);  // the panel comes in 1 s after the winning move
  });

const sceneFade = (browser, url) =>
  timeStretch(browser, url, 'scene fade (main menu to board, 0.5 s), 1080 x 1920', 30, async (game) => {
    await menuInPlace(game);
    await press(game, 'twoPlayers');
  });

// The main thread's busy share of the page over 5 s, and what `count` gives then.
async function busyOver(page, count) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find(({name}) => name === 'TaskDuration').value;
  await new Promise((done) => setTimeout(done, 1000));
  const [count0, busy0, t0] = [await count(), await busy(), performance.now()];
  await new Promise((done) => setTimeout(done, 5000));
  const [count1, busy1, t1] = [await count(), await busy(), performance.now()];
  const seconds = (t1 - t0) / 1000;
  return {perSecond: (count1 - count0) / seconds, busyShare: (busy1 - busy0) / seconds};
}

async function idleBoard(browser, url) {
  const context = await browser.newContext(PHONE_3X);
  const game = await Game.open(context, url);
  await openTwoPlayers(game);
  await game.seconds(2);
  await game.page.evaluate(() => window.noughts.resume());
  const board = await busyOver(game.page, () => game.page.evaluate(() => window.noughts.framesDrawn));
  const empty = await context.newPage();
  await empty.goto('about:blank');
  const floor = await busyOver(empty, async () => 0);
  console.log(`idle board: ${board.perSecond.toFixed(2)} frames drawn a second, main thread busy ` +
              `${(board.busyShare * 100).toFixed(2)} % (an empty page: ${(floor.busyShare * 100).toFixed(2)} %)`);
  await context.close();
}

await stat(path.join(site, 'index.html'));
await siteSize();
const server = await serve(site);
const browser = await launchBrowser();
try {
  await startUp(browser, server.url);
  await busiestSecond(browser, server.url);
  await sceneFade(browser, server.url);
  await idleBoard(browser, server.url);
} finally {
  await browser.close();
  await server.close();
}
