// Installable and offline: the manifest names the game, its portrait screen and
// icons that exist at their sizes; after a first visit the service worker has the
// site, and the game loads and plays with the server gone.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import {launchBrowser, startServer, site, Game, PHONE, assertClean} from './harness.mjs';
import {decodePng} from '../../tools/png.mjs';
import {menuInPlace, sceneShown, openTwoPlayers} from './flows.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('the manifest describes a portrait app whose icons are there at their sizes', async () => {
  const manifest = JSON.parse(await readFile(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.name && manifest.short_name && manifest.start_url);
  const sized = manifest.icons.filter(({sizes}) => sizes !== 'any');
  assert.ok(sized.some(({sizes}) => sizes === '512x512') && sized.some(({sizes}) => sizes === '192x192'));
  for (const icon of manifest.icons) {
    const bytes = await readFile(path.join(site, icon.src));
    if (icon.type !== 'image/png') continue;
    const {width, height} = decodePng(bytes);
    assert.equal(`${width}x${height}`, icon.sizes, icon.src);
  }
});

test('after a first visit the game loads and plays with no network', async () => {
  const server = await startServer();
  const context = await browser.newContext({viewport: PHONE});
  try {
    const game = await Game.open(context, server.url);
    const linked = await game.page.evaluate(() => document.querySelector('link[rel="manifest"]')?.getAttribute('href'));
    assert.ok(linked, 'the page links its manifest');
    await game.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, {once: true}));
      }
    });
    assertClean(game);
    await server.close();

    await game.reload();
    await menuInPlace(game);
    assert.equal(sceneShown(await game.shot()), 'menu', 'the menu loads offline');
    await openTwoPlayers(game);
    assert.equal(sceneShown(await game.shot()), 'board', 'and the game plays');
    assertClean(game);
  } finally {
    await context.close();
    await server.close();
  }
});
