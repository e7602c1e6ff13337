// Sound in the browser: the audio context waits for the first gesture and nothing
// asked for before it, or before its file is decoded, is lost; the music switch; a player's touch handled at the
// virtual time of the CPU's last mark is heard; a hidden page pauses the music and a
// shown one resumes it; the worst case of sounds that stack never clips through the
// mix's limiter.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, withGame, Game, PHONE, CELLS, assertClean, cellsShown} from './harness.mjs';
import {menuInPlace, openLevel1, press, tapCell} from './flows.mjs';

const shared = sharedBrowser({before, after});

// Watches the page without touching it (page.evaluate would count as a gesture): the
// audio contexts it makes and their states when the first gesture arrives, and the
// game's first frame, told on the console.
function watchAudio() {
  const watch = {contexts: [], atGesture: null};
  window.audioWatch = watch;
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      watch.contexts.push(this);
    }
  };
  const gesture = () => {
    if (watch.atGesture) return;
    watch.atGesture = {states: watch.contexts.map((context) => context.state)};
  };
  for (const type of ['mousedown', 'touchstart', 'keydown']) window.addEventListener(type, gesture, true);
  const waitForGame = setInterval(() => {
    if (!window.noughts?.ready) return;
    clearInterval(waitForGame);
    window.noughts.ready.then(() => console.log('test: first frame'));
  }, 5);
}

const playing = (game) => game.page.evaluate(() => window.noughts.musicPlaying());

test('audio starts suspended, the first gesture unlocks it and the music asked for at start plays', async () => {
  const context = await shared.browser.newContext({viewport: PHONE});
  try {
    await context.addInitScript(watchAudio);
    const game = new Game(await context.newPage());
    await game.page.goto(shared.url);
    await game.waitForLog(/^test: first frame$/);
    await game.measureView();  // an evaluate: from here on the page has had a gesture anyway
    await game.tap(100, 150);  // nothing there but the backdrop
    await game.page.waitForFunction(() => window.noughts.audioState() === 'running');
    const {atGesture, count} = await game.page.evaluate(() => ({atGesture: window.audioWatch.atGesture, count: window.audioWatch.contexts.length}));
    assert.ok(count >= 1, 'the page made an audio context');
    assert.ok(atGesture.states.every((state) => state === 'suspended'), `before the gesture: ${atGesture.states}`);
    await game.page.waitForFunction(() => window.noughts.musicPlaying());
    const music = (await game.audioLog()).filter(({kind}) => kind === 'music');
    assert.equal(music.length, 1, 'the music asked for at start, neither lost nor doubled');
    assert.match(music[0].file, /BG\.mp3$/);
    // The context's clock runs: the sound goes out.
    const times = await game.page.evaluate(async () => {
      const context = window.audioWatch.contexts[0];
      const start = context.currentTime;
      await new Promise((done) => setTimeout(done, 200));
      return [start, context.currentTime];
    });
    assert.ok(times[1] > times[0], `the audio clock advances: ${times}`);
    if (await game.page.evaluate(() => typeof window.noughts.audioRms === 'function')) {
      await game.page.waitForFunction(() => window.noughts.audioRms() > 0.001);
    }
    assertClean(game);
  } finally {
    await context.close();
  }
});

// Holds back the decoding of every sound until the page calls releaseDecoding().
function holdDecoding() {
  const held = [];
  let holding = true;
  const decode = OfflineAudioContext.prototype.decodeAudioData;
  OfflineAudioContext.prototype.decodeAudioData = function (...args) {
    if (holding) held.push(() => decode.apply(this, args));
    else decode.apply(this, args);
  };
  window.heldDecodings = () => held.length;
  window.releaseDecoding = () => {
    holding = false;
    for (const run of held.splice(0)) run();
  };
}

test('the music asked for before its file is decoded starts once it is, once', async () => {
  const context = await shared.browser.newContext({viewport: PHONE});
  try {
    await context.addInitScript(holdDecoding);
    const game = await Game.open(context, shared.url);
    await game.tap(100, 150);  // the backdrop: the first gesture, the audio context made
    await game.page.waitForFunction(() => window.noughts.audioState() === 'running');
    await game.page.waitForFunction(() => window.heldDecodings() > 0);
    await game.seconds(0.5);
    assert.equal(await playing(game), false, 'nothing decoded yet');
    assert.deepEqual(await game.audioLog(), []);
    await game.page.evaluate(() => window.releaseDecoding());
    await game.page.waitForFunction(() => window.noughts.musicPlaying());
    const music = (await game.audioLog()).filter(({kind}) => kind === 'music');
    assert.equal(music.length, 1, 'the music, neither lost nor doubled');
    assert.match(music[0].file, /BG\.mp3$/);
    assert.equal(music[0].frame, 0, 'logged at the virtual time it was asked for');
    assertClean(game);
  } finally {
    await context.close();
  }
});

test('the music switch turns music and effects off and on; only turning off clicks', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await menuInPlace(game);
    const effects = async () => (await game.audioLog()).filter(({kind}) => kind === 'effect').map(({file}) => file.replace(/.*\//, ''));
    await game.tap(100, 150);  // the backdrop: the first gesture
    await game.page.waitForFunction(() => window.noughts.musicPlaying());
    assert.deepEqual(await effects(), []);
    await press(game, 'music');
    await game.seconds(0.5);
    assert.equal(await playing(game), false, 'switched off');
    assert.deepEqual(await effects(), ['Click_2.mp3'], 'turning the music off clicks');
    await press(game, 'music');
    await game.seconds(0.5);
    assert.equal(await playing(game), true, 'switched on again');
    assert.deepEqual(await effects(), ['Click_2.mp3'], 'turning it on does not');
    await press(game, 'music');
    await game.seconds(0.5);
    await press(game, 'twoPlayers');
    await game.seconds(1);
    assert.deepEqual(await effects(), ['Click_2.mp3', 'Click_2.mp3'], 'no effect plays with the music off');
    assert.equal(await playing(game), false);
  });
});

// The game stands still after the frame in which the CPU answered, as it does when it
// rests: the touch that comes then is handled at that frame's virtual time, and its
// click is its own. Each CPU move, however many draws it took, clicks once.
test("a touch handled at the virtual time of the CPU's mark is heard beside the CPU's click", async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await openLevel1(game);
    const clicks = async () => (await game.audioLog()).filter(({kind, file}) => kind === 'effect' && file.endsWith('Click_3.mp3'));
    await game.page.waitForFunction(() => window.noughts.audioLog.some(({file}) => file.endsWith('Click_3.mp3')));  // once decoded
    assert.equal((await clicks()).length, 1, "the CPU's opening");
    const freeCell = async () => cellsShown(await game.shot()).indexOf(0, 1);
    await tapCell(game, await freeCell());
    for (let frame = 0; frame < 120 && (await clicks()).length < 3; frame++) await game.step(1);
    const answered = await clicks();
    assert.equal(answered.length, 3, "the player's click and the CPU's answer, one each");
    const from = game.log.length;
    await game.tap(...CELLS[await freeCell()]);  // before another frame runs
    await game.waitForLog(/^D\/engine: X==>/, from);
    const heard = await clicks();
    assert.equal(heard.length, 4, "the player's second click is heard");
    assert.equal(heard[3].frame, answered[2].frame, "asked for at the virtual time of the CPU's frame");
  });
});

// A hidden page as Chromium reports one; Playwright's pages are always visible.
function setVisibility(game, hidden) {
  return game.page.evaluate((isHidden) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => isHidden});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (isHidden ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a hidden page pauses the music and a shown one resumes it; with the music off both leave it off', async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    await menuInPlace(game);
    await game.tap(100, 150);
    await game.page.waitForFunction(() => window.noughts.musicPlaying());
    const cases = [{hidden: true, music: false}, {hidden: false, music: true}];
    for (const {hidden, music} of cases) {
      await setVisibility(game, hidden);
      assert.equal(await playing(game), music, `hidden ${hidden}`);
    }
    await press(game, 'music');
    await game.seconds(0.5);
    for (const {hidden} of cases) {
      await setVisibility(game, hidden);
      assert.equal(await playing(game), false, `music off, hidden ${hidden}`);
    }
  });
});

test("the music, a mark's click and the win's sounds at their worst timing never clip through the limiter", async () => {
  await withGame(shared.browser, shared.url, {}, async (game) => {
    const files = ['BG.mp3', 'Click_3.mp3', 'Dress_Sound.mp3', 'magic_effect.mp3'];
    await game.page.waitForFunction((names) => window.noughts.soundsDecoded(names), files);
    const {sum, limited} = await game.page.evaluate((names) => window.noughts.renderStacked(names), files);
    assert.ok(sum > 1.5, `the plain sum is far past full scale: ${sum}`);
    assert.ok(limited < 0.9, `the limited mix stays under -1 dBFS: ${limited}`);
    assert.ok(limited > 0.6, `and is not silenced: ${limited}`);
  });
});
