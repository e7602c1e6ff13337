// The WebKit driver's commands over a connection that fails once: a command that only
// reads is sent again, a command that acts is not (the driver may have carried it out),
// and an answered error is never sent again.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {createServer} from 'node:http';
import {Driver} from './drivers/webkit.mjs';

const heard = {};
let server, driver;

before(async () => {
  // Each path's first request loses its connection unanswered; later ones are answered,
  // "/refused" with a WebDriver error.
  server = createServer((request, response) => {
    const key = `${request.method} ${request.url}`;
    heard[key] = (heard[key] ?? 0) + 1;
    if (heard[key] === 1 && request.url !== '/refused') return request.socket.destroy();
    response.writeHead(request.url === '/refused' ? 404 : 200, {'content-type': 'application/json'});
    response.end(JSON.stringify({value: request.url === '/refused' ? {error: 'no such window', message: 'gone'} : 'done'}));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  driver = new Driver({exitCode: 0}, `http://127.0.0.1:${server.address().port}`);
});

after(() => new Promise((done) => server.close(done)));

test('a command that only reads is sent again when its connection fails', async () => {
  assert.equal(await driver.call('GET', '/screenshot'), 'done');
  assert.equal(await driver.call('POST', '/execute/sync', {script: 'return 1'}, {reads: true}), 'done');
  assert.equal(heard['GET /screenshot'], 2);
  assert.equal(heard['POST /execute/sync'], 2);
});

test('a command that acts is sent once, and its failure names it', async () => {
  await assert.rejects(driver.call('POST', '/actions', {actions: []}), /^Error: WebDriver POST \/actions: fetch failed/);
  assert.equal(heard['POST /actions'], 1);
});

test('an answered error is not sent again', async () => {
  await assert.rejects(driver.call('GET', '/refused'), /WebDriver GET \/refused: no such window: gone/);
  assert.equal(heard['GET /refused'], 1);
});
