// What a returning player's browser fetches: a first visit moves each file once (the
// service worker keeps what the page already has), a second one moves next to nothing,
// and a new version of the site is used from the visit after it is found, each visit
// seeing the files of one version only.
import {test, after} from 'node:test';
import assert from 'node:assert/strict';
import {cp, mkdtemp, readFile, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {persistentProfile, site, Game, assertClean} from './harness.mjs';
import {serve} from './server.mjs';
import {pack} from '../../tools/pack_site.mjs';

const pageSource = fileURLToPath(new URL('../../hosts/web/site/', import.meta.url));
const linked = path.join(site, '..', 'web-linked');
const HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;
const temporary = [];
after(() => Promise.all(temporary.map((dir) => rm(dir, {recursive: true, force: true}))));

// One visit in a browser on `profile`: the game's first frame, then the service worker
// in charge of the page; with `update`, also the check for a new worker that the
// browser makes on a visit, and the new worker's install. Resolves with what the page
// loaded and the server's log of the visit.
async function visit(profile, server, {update = false} = {}) {
  const context = await profile.launch();
  try {
    const from = server.requests.length;
    const game = await Game.open(context, server.url, {page: context.pages()[0]});
    await game.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, {once: true}));
      }
    });
    if (update) {
      await game.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        const worker = registration.installing ?? registration.waiting;
        if (!worker) throw new Error('no new worker found');
        while (worker.state === 'installing') {
          await new Promise((done) => worker.addEventListener('statechange', done, {once: true}));
        }
      });
    }
    assertClean(game);
    const loaded = await game.page.evaluate(() => ({
      version: document.querySelector('meta[name="site-version"]')?.content ?? null,
      files: performance.getEntriesByType('resource').map(({name}) => new URL(name).pathname.slice(1)),
    }));
    return {...loaded, requests: server.requests.slice(from)};
  } finally {
    await context.close();
  }
}

const fetchedWhole = (requests) => requests.filter(({status}) => status === 200);

// The streamed files a page at `density` fetches, as the site's page lists them.
async function streamedFiles(siteDir, density) {
  const index = await readFile(path.join(siteDir, 'index.html'), 'utf8');
  const {pictures, sounds} = JSON.parse(/<script id="site-resources" type="application\/json">(.*?)<\/script>/.exec(index)[1]);
  return [...Object.values(pictures).map((densities) => densities[density][4]), ...Object.values(sounds)].map((file) => `/${file}`);
}

test('a first visit fetches each file once; a second one only checks the page and moves no file', async () => {
  const server = await serve(site, 0, {record: true});
  const profile = await persistentProfile();
  try {
    const first = await visit(profile, server);
    const paths = fetchedWhole(first.requests).map((request) => request.path);
    assert.deepEqual(paths.filter((file, i) => paths.indexOf(file) !== i), [], 'no file fetched twice');
    const game = paths.filter((file) => HASHED.test(file) && !file.startsWith('/res/'));
    assert.equal(game.length, 4, `the game's files and the page script, once each: ${paths}`);
    assert.deepEqual(paths.filter((file) => file.startsWith('/res/')).sort(), (await streamedFiles(site, 1)).sort(),
                     'every picture of its density and every sound, once each');
    assert.ok(first.requests.filter(({path: file}) => /\.(js|wasm)$/.test(file)).every(({encoding}) => encoding),
              'text and WebAssembly go out compressed');

    const second = await visit(profile, server);
    assert.deepEqual(fetchedWhole(second.requests).map((request) => request.path), [], 'nothing fetched whole');
    const moved = second.requests.reduce((sum, {bytes}) => sum + bytes, 0);
    assert.ok(moved < 20000, `${moved} bytes moved`);
  } finally {
    await profile.remove();
    await server.close();
  }
});

// The site packed again with a changed page: a new version, as a rebuild after a change makes.
async function packVersion(out, version) {
  const pageDir = await mkdtemp(path.join(tmpdir(), 'noughts-page-'));
  temporary.push(pageDir);
  await cp(pageSource, pageDir, {recursive: true});
  const index = path.join(pageDir, 'index.html');
  const text = await readFile(index, 'utf8');
  await writeFile(index, text.replace('<meta charset="utf-8">', `<meta charset="utf-8">\n  <meta name="site-version" content="${version}">`));
  await writeFile(path.join(pageDir, 'page.js'), `${await readFile(path.join(pageSource, 'page.js'), 'utf8')}// ${version}\n`);
  const {site: packed} = pack(linked, pageDir, out);
  return [...packed.files, ...Object.values(packed.densities).flat()];
}

test('an update found in the background is used from the next visit on, never mixed with the old files', async () => {
  const served = await mkdtemp(path.join(tmpdir(), 'noughts-site-'));
  temporary.push(served);
  const versions = {one: await packVersion(served, 'one')};
  const server = await serve(served, 0, {record: true});
  const profile = await persistentProfile();
  const sameVersion = (loaded, version) => {
    const hashed = loaded.files.filter((file) => HASHED.test(file));
    assert.ok(hashed.length >= 4, `the page loaded its files: ${loaded.files}`);
    assert.deepEqual(hashed.filter((file) => !versions[version].includes(file)), [], `only version ${version}'s files`);
    assert.equal(loaded.version, version);
  };
  try {
    sameVersion(await visit(profile, server), 'one');
    versions.two = await packVersion(served, 'two');
    const found = await visit(profile, server, {update: true});
    sameVersion(found, 'one');  // the kept version, while the new one installs
    assert.ok(found.requests.some(({path: file, status}) => file === '/sw.js' && status === 200), 'the new worker fetched');
    sameVersion(await visit(profile, server), 'two');
  } finally {
    await profile.remove();
    await server.close();
  }
});
