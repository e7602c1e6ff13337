// The flows every browser engine is tested with, written once: `engineTests(name)`
// adds them to the calling test file for that engine (one file an engine, so that
// the engines run side by side). Each flow checks that nothing went to the console as
// an error and no page error was thrown. Touches are TouchEvents dispatched in the
// page, on every engine, as a phone's browser sends them.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {site, sharedBrowser, withGame, withTabs, withGameAfterAnotherPage, withGameOffline, CAME_FROM, CELLS, assertClean,
  cellsShown, storeEntries} from './harness.mjs';
import {menuInPlace, openTwoPlayers, openLevel1, twoPlayerWin, level1Round, press, sceneShown, key, tabTo, tapCell}
  from './flows.mjs';
import {ENGINES, chosenEngines} from './drivers/engines.mjs';
import {serve} from './server.mjs';
import {dispatchTouches} from './drivers/touch.mjs';

// How many pixels of two shots of one size differ at all.
const pixelsDiffering = (a, b) => {
  let differing = 0;
  for (let at = 0; at < a.data.length; at += 4) {
    if ([0, 1, 2].some((c) => a.data[at + c] !== b.data[at + c])) differing++;
  }
  return differing;
};

// Loses the game's WebGL context through WEBGL_lose_context and resolves once the page
// has heard it; false where the engine has no such extension.
const loseContext = (page) => page.evaluate(() => new Promise((done) => {
  const canvas = document.getElementById('canvas');
  const gl = canvas.getContext('webgl') ?? canvas.getContext('experimental-webgl');  // the game's own context
  const extension = gl?.getExtension('WEBGL_lose_context');
  if (!extension) return done(false);
  window.lostContextForTest = extension;
  canvas.addEventListener('webglcontextlost', () => done(gl.isContextLost()), {once: true});
  extension.loseContext();
}));

// What the canvas's drawing buffer holds, read from the game's context (not from what
// the page presents, which an engine may keep showing while the context is lost): its
// size and a hash of its pixels.
const drawnPixels = (page) => page.evaluate(() => {
  const canvas = document.getElementById('canvas');
  const gl = canvas.getContext('webgl') ?? canvas.getContext('experimental-webgl');
  const bound = gl.getParameter(gl.FRAMEBUFFER_BINDING);
  const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  gl.bindFramebuffer(gl.FRAMEBUFFER, bound);
  let hash = 0x811c9dc5;
  for (const byte of pixels) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return {width: gl.drawingBufferWidth, height: gl.drawingBufferHeight, hash};
});

// Gives the context back and resolves once every listener of the restore has run.
const restoreContext = (page) => page.evaluate(() => new Promise((done) => {
  const canvas = document.getElementById('canvas');
  canvas.addEventListener('webglcontextrestored', () => setTimeout(done, 0), {once: true});
  window.lostContextForTest.restoreContext();
}));

const twoPlayerCounters = (text) => {
  const entries = storeEntries(text);
  return [entries.SCORE_P1_22_KEY, entries.SCORE_P2_22_KEY, entries.SCORE_DRAW_22_KEY];
};

export function engineTests(name) {
  const engine = ENGINES[name];
  const skip = !chosenEngines().includes(name) && `not in NOUGHTS_WEB_ENGINES`;
  const shared = skip ? {} : sharedBrowser({before, after}, [], {engine: name});
  const flow = (title, body) => test(`${name}: ${title}`, {skip}, body);

  flow('the page starts and draws the main menu', async () => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      await menuInPlace(game);
      assert.equal(sceneShown(await game.shot()), 'menu');
    });
  });

  flow('a two-player round by click, counted in the store and kept across a reload', async () => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      await openTwoPlayers(game);
      assert.equal(sceneShown(await game.shot()), 'board');
      const beforeLastMove = await twoPlayerWin(game);
      assert.deepEqual(cellsShown(beforeLastMove).slice(1), [1, 1, 0, 2, 2, 0, 0, 0, 0]);
      assert.deepEqual(twoPlayerCounters(await game.store()), [1, 0, 0]);
      await game.reload();
      assert.deepEqual(twoPlayerCounters(await game.store()), [1, 0, 0], 'after a reload');
    });
  });

  flow('two tabs count every round played in either, and each is told of the other\'s', async () => {
    await withTabs(shared.browser, shared.url, 2, async (tabs) => {
      for (const tab of tabs) await openTwoPlayers(tab);
      for (const [wins, tab] of tabs.entries()) {
        await twoPlayerWin(tab);
        await tab.step(6);
        const stored = await tab.store();
        assert.deepEqual(twoPlayerCounters(stored), [wins + 1, 0, 0]);
        await tabs[1 - wins].toldOf(stored);
      }
    });
  });

  // The page asks for the game's code at once, in ways each engine answers once: a
  // file fetched twice before the first frame doubles the wait on a slow link.
  flow('a first visit fetches the game\'s code once before its first frame', async () => {
    const server = await serve(site, 0, {record: true});
    try {
      await withGame(shared.browser, server.url, {}, async () => {
        const code = server.requests.filter(({path: file, status}) => status === 200 && /^\/noughts\.[0-9a-f]+\.(js|wasm)$/.test(file));
        assert.deepEqual(code.map(({path: file}) => file.replace(/\.[0-9a-f]+\./, '.')).sort(), ['/noughts.js', '/noughts.wasm']);
      });
    } finally {
      await server.close();
    }
  });

  flow('a level 1 round by touch, to its end, counted once', async () => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      await openLevel1(game, 'dispatched');
      assert.equal(sceneShown(await game.shot()), 'level1');
      const counters = await level1Round(game, 'dispatched');
      const counts = ['SCORE_P1_1_KEY', 'SCORE_P2_1_KEY', 'SCORE_DRAW_1_KEY'].map((counter) => counters[counter]);
      assert.equal(counts.reduce((a, b) => a + b, 0), 1, `one round counted: ${counts}`);
    });
  });

  flow('touches are the game\'s: one touch a finger, each taken (no mouse made up from it)', async () => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      await openTwoPlayers(game, 'dispatched');
      const finger = (id, cell) => ({id, ...game.at(...CELLS[cell])});
      const [a, b] = [finger(7, 1), finger(8, 9)];
      const from = game.log.length;
      // Two fingers down at once on two cells, lifted in turn; then the first finger's
      // id again, as browsers reuse them, on a third.
      const c = finger(7, 5);
      const taken = await dispatchTouches(game.page, [
        {type: 'touchstart', touches: [a], changed: [a]},
        {type: 'touchstart', touches: [a, b], changed: [b]},
        {type: 'touchend', touches: [a], changed: [b]},
        {type: 'touchend', touches: [], changed: [a]},
        {type: 'touchstart', touches: [c], changed: [c]},
        {type: 'touchend', touches: [], changed: [c]},
      ]);
      assert.deepEqual(taken, [true, true, true, true, true, true], 'the game takes every touch event');
      await game.step(6);
      const touches = game.log.slice(from).filter((line) => /^D\/engine: X==>/.test(line));
      assert.equal(touches.length, 3, `a touch for each finger each time:\n${touches.join('\n')}`);
      assert.notEqual(cellsShown(await game.shot())[5], 0, 'the reused id makes a mark');
    });
  });

  flow('a two-player round by keys, told in the live region', async () => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      await menuInPlace(game);
      await tabTo(game, 'Music');
      assert.deepEqual(await engine.focused(game.page), {role: 'switch', label: 'Music'});
      await tabTo(game, 'Two players');
      assert.deepEqual(await engine.focused(game.page), {role: 'button', label: 'Two players'});
      await key(game, 'Enter', 60);
      assert.deepEqual(await engine.focused(game.page), {role: 'button', label: 'bottom centre, empty'});
      const heard = [];
      for (const keyName of ['ArrowLeft', 'Enter', 'ArrowUp', 'Enter', 'ArrowDown', 'ArrowRight', ' ', 'ArrowUp', 'Enter',
                             'ArrowDown', 'ArrowRight', 'Enter']) {
        await key(game, keyName);
        if (keyName === 'Enter' || keyName === ' ') heard.push((await engine.liveRegion(game.page)).text);
        if (heard.length === 1 && keyName === 'Enter') {
          assert.deepEqual(await engine.focused(game.page), {role: 'button', label: 'bottom left, X'}, 'the cell names its mark');
        }
      }
      assert.deepEqual(heard, [
        "X in the bottom left. Player 2's turn.", "O in the middle left. Player 1's turn.",
        "X in the bottom centre. Player 2's turn.", "O in the centre. Player 1's turn.",
        'X in the bottom right. Player 1 wins. Scores: Player 1 1, Player 2 0, draws 0.',
      ]);
      assert.deepEqual(twoPlayerCounters(await game.store()), [1, 0, 0]);
    });
  });

  flow('a WebGL context lost in the middle of a round comes back with the same pixels, and play goes on', async (t) => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      await openTwoPlayers(game);
      for (const cell of [1, 5]) await tapCell(game, cell);
      await game.seconds(1);  // the marks have landed: nothing moves until the next touch
      const [before, drawnBefore] = [await game.shot(), await drawnPixels(game.page)];
      if (!(await loseContext(game.page))) return t.skip('this engine has no WEBGL_lose_context');
      await game.step(2);  // the frames go on with nothing to draw on
      await restoreContext(game.page);
      await game.step(1);  // drawn once the pictures are textures again
      assert.deepEqual(await drawnPixels(game.page), drawnBefore, 'the restored context holds the same pixels');
      assert.equal(pixelsDiffering(before, await game.shot()), 0, 'the page shows what it showed');
      await tapCell(game, 9);
      await game.seconds(1);
      assert.deepEqual(cellsShown(await game.shot()).slice(1), [1, 0, 0, 0, 2, 0, 0, 0, 1], 'the next move is drawn');
    });
  });

  flow('the browser back button walks back, then leaves the page from the main menu', async () => {
    await withGameAfterAnotherPage(shared.browser, shared.url, async (game) => {
      await menuInPlace(game);
      await press(game, 'onePlayer');
      await game.seconds(1.5);
      assert.equal(sceneShown(await game.shot()), 'levels');
      await game.page.goBack();
      await game.seconds(1);
      assert.equal(sceneShown(await game.shot()), 'menu', 'back from the level choice');
      assertClean(game);
      await game.page.goBack();
      await game.page.waitForFunction((address) => location.href === address, CAME_FROM);
    });
  });

  flow('the page is a phone\'s game: no selection, callout, double-tap zoom or pull-to-refresh, the zoom kept', async () => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      const page = await game.page.evaluate(() => {
        const style = (element) => getComputedStyle(element);
        const [html, body, canvas] = [document.documentElement, document.body, document.getElementById('canvas')];
        const meta = (name) => document.querySelector(`meta[name="${name}"]`)?.getAttribute('content') ?? null;
        return {
          viewport: meta('viewport'),
          statusBar: meta('apple-mobile-web-app-status-bar-style'),
          standalone: meta('apple-mobile-web-app-capable'),
          touchIcon: Boolean(document.querySelector('link[rel="apple-touch-icon"]')),
          canvasTouch: style(canvas).touchAction,
          pageTouch: style(body).touchAction,
          overscroll: [style(html).overscrollBehaviorY, style(body).overscrollBehaviorY],
          select: style(body).userSelect || style(body).webkitUserSelect,
          callout: CSS.supports('-webkit-touch-callout', 'none') ? style(body).getPropertyValue('-webkit-touch-callout') : 'none',
        };
      });
      assert.match(page.viewport, /viewport-fit=cover/);
      assert.doesNotMatch(page.viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/, 'the viewport may zoom');
      assert.deepEqual([page.statusBar, page.standalone, page.touchIcon], ['black-translucent', 'yes', true]);
      assert.deepEqual([page.canvasTouch, page.pageTouch], ['none', 'manipulation']);
      assert.deepEqual(page.overscroll, ['none', 'none']);
      assert.deepEqual([page.select, page.callout], ['none', 'none']);
    });
  });

  flow('pagehide pauses the music; a page restored from the back-forward cache plays it again', async () => {
    await withGame(shared.browser, shared.url, {}, async (game) => {
      const musicPlaying = () => game.page.evaluate(() => window.noughts.musicPlaying());
      const transition = (type, persisted) => game.page.evaluate(([name, kept]) => {
        window.dispatchEvent(new PageTransitionEvent(name, {persisted: kept}));
      }, [type, persisted]);
      await game.tap(100, 150);  // a gesture: the audio context starts
      await game.page.waitForFunction(() => window.noughts.musicPlaying());
      await transition('pagehide', true);
      assert.equal(await musicPlaying(), false, 'paused by pagehide');
      await transition('pageshow', false);
      assert.equal(await musicPlaying(), false, 'a first show of a page is no restore');
      await transition('pageshow', true);
      assert.equal(await musicPlaying(), true, 'playing again once restored');
    });
  });

  flow('after a first visit the game loads and plays with no network', async () => {
    await withGameOffline(shared.browser, async (game) => {
      await openTwoPlayers(game);
      assert.equal(sceneShown(await game.shot()), 'board', 'the game loads and plays offline');
    });
  });
}
