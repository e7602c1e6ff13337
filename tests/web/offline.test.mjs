// Installable and offline: the manifest names the game, its portrait screen and
// icons that exist at their sizes; after a first visit the service worker has the
// site, and the game loads and plays with the server gone.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import {launchBrowser, site, withGameOffline} from './harness.mjs';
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
  await withGameOffline(browser, async (game) => {
    const linked = await game.page.evaluate(() => document.querySelector('link[rel="manifest"]')?.getAttribute('href'));
    assert.ok(linked, 'the page links its manifest');
    await menuInPlace(game);
    assert.equal(sceneShown(await game.shot()), 'menu', 'the menu loads offline');
    await openTwoPlayers(game);
    assert.equal(sceneShown(await game.shot()), 'board', 'and the game plays');
  });
});
