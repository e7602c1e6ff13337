// Benchmarks of the game in a browser (headless Chromium, WebGL through SwiftShader):
//   node bench/web_bench.mjs [SITE_DIR]      (default build-web/site)
// 1. the site's size, each file and in all, as stored and as sent to a browser taking brotli;
// 2. navigation to the game's first frame, cold (a fresh profile each time), median of 5;
// 3. main-thread time per frame on a 1080 x 1920 canvas in the busiest second (the
//    round end panel coming in with the celebration running) and in a scene fade;
// 4. frames drawn per second and main-thread busy share on a board where nothing moves;
// 5. a first and a second visit (one profile) over a slow mobile link (150 ms an
//    answer, 200,000 bytes a second shared) on each phone screen of SCREENS: bytes
//    moved, requests, navigation to the first frame, median of 3;
// 6. Lighthouse 12 (mobile, simulated throttling), median of 3: the four scores, total
//    blocking time, layout shift, time to interactive, and the audits that fail;
// 7. navigation to the first frame on each engine (Chromium, WebKit, Firefox through the
//    tests' drivers), the engines side by side, a fresh context each visit, median of 5,
//    at a pixel ratio of 1, with each engine's ratio to Chromium.
// 8. a first and a second visit over the slow link on WebKit and Firefox (the tests' drivers,
//    one context, pixel ratio 1), median of 3.
// `--only visits,engines` (any of size, start, frames, idle, visits, lighthouse, engines,
// engine-visits) runs some.
import {access, readdir, readFile, stat, mkdtemp, rm} from 'node:fs/promises';
import {execFile} from 'node:child_process';
import {promisify} from 'node:util';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchBrowser, persistentProfile, Game} from '../tests/web/harness.mjs';
import {serve, defaultSite} from '../tests/web/server.mjs';
import {openTwoPlayers, twoPlayerWin, menuInPlace, press} from '../tests/web/flows.mjs';
import {slowLink} from './slow_link.mjs';
import {ENGINES} from '../tests/web/drivers/engines.mjs';

const args = process.argv.slice(2);
const onlyAt = args.indexOf('--only');
const only = onlyAt >= 0 ? new Set(args.splice(onlyAt, 2)[1].split(',')) : null;
const wanted = (part) => !only || only.has(part);
const site = path.resolve(args[0] ?? defaultSite);
const PHONE_3X = {viewport: {width: 360, height: 640}, deviceScaleFactor: 3};
// The phones whose visits are measured: a page of CSS pixels at a pixel ratio.
const SCREENS = [
  {name: '360 x 640 at ratio 1', viewport: {width: 360, height: 640}, deviceScaleFactor: 1},
  {name: '1080 x 1920 (360 x 640 at ratio 3)', ...PHONE_3X},
  {name: '1440 x 3200 (480 x 1067 at ratio 3)', viewport: {width: 480, height: 1067}, deviceScaleFactor: 3},
];

async function filesIn(dir) {
  const files = [];
  for (const entry of await readdir(dir, {withFileTypes: true})) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) files.push(...(await filesIn(file)));
    else files.push(file);
  }
  return files.sort();
}

const kB = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;
const ms = (value) => `${value.toFixed(2)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Each file as stored and as a browser that takes brotli gets it (its .br copy when
// the build made one, else the file itself).
async function siteSize() {
  console.log(`site size (${site}):`);
  let raw = 0, sent = 0;
  const files = await filesIn(site);
  for (const file of files.filter((name) => !/\.(br|gz)$/.test(name))) {
    const size = (await stat(file)).size;
    const brotli = files.includes(`${file}.br`) ? (await stat(`${file}.br`)).size : size;
    raw += size;
    sent += brotli;
    console.log(`  ${path.relative(site, file).padEnd(28)} ${kB(size).padStart(10)}  sent ${kB(brotli).padStart(10)}`);
  }
  console.log(`  ${'all'.padEnd(28)} ${kB(raw).padStart(10)}  sent ${kB(sent).padStart(10)}`);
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

// One visit of a profile over the link: navigation to the first frame, then whatever
// the page and its service worker fetch until the link has been quiet for 2 s.
async function visit(profile, link, screen) {
  const context = await profile.launch({viewport: screen.viewport, deviceScaleFactor: screen.deviceScaleFactor});
  try {
    await context.addInitScript(markFirstFrame);
    const page = context.pages()[0] ?? (await context.newPage());
    link.reset();
    await page.goto(link.url);
    await page.waitForFunction(() => window.firstFrameAt !== undefined, null, {timeout: 180000});
    const firstFrame = await page.evaluate(() => window.firstFrameAt);
    for (let quiet = 0, last = -1; quiet < 4;) {
      await new Promise((done) => setTimeout(done, 500));
      const now = link.moved().bytes;
      quiet = now === last ? quiet + 1 : 0;
      last = now;
    }
    return {firstFrame, ...link.moved()};
  } finally {
    await context.close();
  }
}

function describeVisit(name, runs) {
  const mid = runs.find(({firstFrame}) => firstFrame === median(runs.map((run) => run.firstFrame)));
  const perFile = new Map();
  for (const {path: file, bytes} of mid.requests) {
    const entry = perFile.get(file) ?? {count: 0, bytes: 0};
    perFile.set(file, {count: entry.count + 1, bytes: entry.bytes + bytes});
  }
  const files = [...perFile].map(([file, {count, bytes}]) => `${file}${count > 1 ? ` x${count}` : ''} ${kB(bytes)}`);
  console.log(`${name}: first frame ${(mid.firstFrame / 1000).toFixed(2)} s (runs: ` +
              `${runs.map((run) => (run.firstFrame / 1000).toFixed(2)).join(', ')} s), ${kB(mid.bytes)} moved, ` +
              `${mid.requests.length} requests: ${files.join(', ')}`);
}

async function visits(server) {
  const link = await slowLink(server.port, {latencyMs: 150, bytesPerSecond: 200000});
  try {
    for (const screen of SCREENS) {
      const first = [], second = [];
      for (let run = 0; run < 3; run++) {
        const profile = await persistentProfile();
        try {
          first.push(await visit(profile, link, screen));
          second.push(await visit(profile, link, screen));
        } finally {
          await profile.remove();
        }
      }
      describeVisit(`${screen.name}: first visit over a slow link (150 ms, 200,000 B/s)`, first);
      describeVisit(`${screen.name}: second visit, same profile`, second);
    }
  } finally {
    await link.close();
  }
}

// Lighthouse is the benchmark's alone: the tests' locked packages stay without it (its own
// dependencies ask for "latest", which no lock file can hold still). Installed on first use.
const LIGHTHOUSE = 'lighthouse@12.8.2';
const lighthouseDir = fileURLToPath(new URL('../build-bench-tools/', import.meta.url));
const lighthouseBin = path.join(lighthouseDir, 'node_modules/.bin/lighthouse');

async function installLighthouse() {
  try {
    await access(lighthouseBin);
  } catch {
    await promisify(execFile)('npm', ['install', '--no-save', '--no-audit', '--no-fund', '--prefix', lighthouseDir, LIGHTHOUSE]);
  }
}
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

async function lighthouseOnce(url) {
  const dir = await mkdtemp(path.join(tmpdir(), 'noughts-lighthouse-'));
  try {
    const report = path.join(dir, 'report.json');
    const flags = ['--headless=new', '--enable-unsafe-swiftshader', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
    await promisify(execFile)(lighthouseBin, [url, '--quiet', '--output=json', `--output-path=${report}`,
                                              `--chrome-flags=${flags.join(' ')}`],
                              {env: {...process.env, CHROME_PATH: '/usr/bin/chromium'}, maxBuffer: 1 << 26});
    const result = JSON.parse(await readFile(report, 'utf8'));
    const failing = Object.values(result.audits)
      .filter(({score, scoreDisplayMode}) => score !== null && score < 0.9 && ['binary', 'numeric', 'metricSavings'].includes(scoreDisplayMode))
      .map(({id}) => id);
    return {
      scores: CATEGORIES.map((name) => Math.round(result.categories[name].score * 100)),
      tbt: result.audits['total-blocking-time'].numericValue,
      cls: result.audits['cumulative-layout-shift'].numericValue,
      tti: result.audits.interactive.numericValue,
      failing,
    };
  } finally {
    await rm(dir, {recursive: true, force: true});
  }
}

async function lighthouse(server) {
  await installLighthouse();
  const runs = [];
  for (let run = 0; run < 3; run++) runs.push(await lighthouseOnce(server.url));
  const mid = (pick) => median(runs.map(pick));
  const scores = CATEGORIES.map((name, i) => `${name} ${mid((run) => run.scores[i])}`).join(', ');
  console.log(`lighthouse (mobile, median of 3): ${scores}; TBT ${mid((run) => run.tbt).toFixed(0)} ms, ` +
              `CLS ${mid((run) => run.cls).toFixed(3)}, TTI ${(mid((run) => run.tti) / 1000).toFixed(1)} s`);
  const failing = [...new Set(runs.flatMap((run) => run.failing))];
  console.log(`  audits below 0.9 in any run: ${failing.join(', ') || 'none'}`);
}

// Navigation to the first frame on one engine, `runs` fresh visits; the page marks the
// moment it shows the first frame.
async function firstFrames(name, url, runs = 5) {
  const browser = await ENGINES[name].launch();
  const times = [];
  try {
    for (let run = 0; run < runs; run++) {
      const context = await browser.newContext({viewport: {width: 360, height: 640}});
      try {
        const page = await context.newPage();
        await page.goto(url);
        await page.waitForFunction(() => performance.getEntriesByName('noughts-first-frame').length > 0, null,
                                   {timeout: 30000});
        times.push(await page.evaluate(() => performance.getEntriesByName('noughts-first-frame')[0].startTime));
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
  }
  return times;
}

// A first and a second visit (one context: its storage and cache) over the slow link on
// an engine other than Chromium, through the tests' driver, at a pixel ratio of 1: three
// times, median. The page marks the moment it shows the first frame.
async function engineVisit(context, link) {
  const page = await context.newPage();
  link.reset();
  await page.goto(link.url);
  await page.waitForFunction(() => performance.getEntriesByName('noughts-first-frame').length > 0, null, {timeout: 180000});
  const firstFrame = await page.evaluate(() => performance.getEntriesByName('noughts-first-frame')[0].startTime);
  for (let quiet = 0, last = -1; quiet < 4;) {
    await new Promise((done) => setTimeout(done, 500));
    const now = link.moved().bytes;
    quiet = now === last ? quiet + 1 : 0;
    last = now;
  }
  return {firstFrame, ...link.moved()};
}

async function engineVisits(server) {
  const link = await slowLink(server.port, {latencyMs: 150, bytesPerSecond: 200000});
  try {
    for (const name of Object.keys(ENGINES).filter((engine) => engine !== 'chromium')) {
      const browser = await ENGINES[name].launch();
      const first = [], second = [];
      try {
        for (let run = 0; run < 3; run++) {
          const context = await browser.newContext({viewport: {width: 360, height: 640}});
          try {
            first.push(await engineVisit(context, link));
            second.push(await engineVisit(context, link));
          } finally {
            await context.close();
          }
        }
      } finally {
        await browser.close();
      }
      describeVisit(`${name}, 360 x 640 at ratio 1: first visit over a slow link (150 ms, 200,000 B/s)`, first);
      describeVisit(`${name}, 360 x 640 at ratio 1: second visit, same context`, second);
    }
  } finally {
    await link.close();
  }
}

async function engines(server) {
  const names = Object.keys(ENGINES);
  const results = await Promise.all(names.map((name) => firstFrames(name, server.url)));
  const chromium = median(results[0]);
  console.log('first frame on each engine (side by side, median of 5, pixel ratio 1):');
  names.forEach((name, i) => {
    const mid = median(results[i]);
    console.log(`  ${name.padEnd(9)} ${ms(mid).padStart(9)}  x${(mid / chromium).toFixed(2)}  ` +
                `(runs: ${results[i].map((t) => t.toFixed(0)).join(', ')} ms)`);
  });
}

await stat(path.join(site, 'index.html'));
if (wanted('size')) await siteSize();
const server = await serve(site);
const browser = await launchBrowser();
try {
  if (wanted('start')) await startUp(browser, server.url);
  if (wanted('frames')) {
    // The flows wait for the game's debug lines, which a release page writes only when asked.
    const everyLine = new URL('?log=debug', server.url).href;
    await busiestSecond(browser, everyLine);
    await sceneFade(browser, everyLine);
  }
  if (wanted('idle')) await idleBoard(browser, server.url);
  if (wanted('visits')) await visits(server);
  if (wanted('lighthouse')) await lighthouse(server);
  if (wanted('engines')) await engines(server);
  if (wanted('engine-visits')) await engineVisits(server);
} finally {
  await browser.close();
  await server.close();
}
