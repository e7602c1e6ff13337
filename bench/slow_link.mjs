// A slow mobile link in front of a local server: every answer waits a fixed latency
// before its head goes out, and every byte in either direction passes one shared
// budget of bytes a second, so parallel requests share the link as on a phone.
// Unlike the browser's own network emulation, it slows the service worker's fetches too.
//   const link = await slowLink(targetPort, {latencyMs: 150, bytesPerSecond: 200000});
//   link.url, link.moved() (bytes and requests since the last reset), link.reset(), link.close()
import {createServer, request as forward} from 'node:http';

export async function slowLink(targetPort, {latencyMs = 150, bytesPerSecond = 200000} = {}) {
  let linkFreeAt = 0;  // when the shared budget has sent everything queued so far
  let bytes = 0;
  let requests = [];
  const sleep = (ms) => new Promise((done) => setTimeout(done, Math.max(0, ms)));
  // Waits until `size` more bytes have gone through the shared budget.
  const meter = async (size) => {
    bytes += size;
    const now = performance.now();
    linkFreeAt = Math.max(linkFreeAt, now) + (size * 1000) / bytesPerSecond;
    await sleep(linkFreeAt - now);
  };
  const headSize = (head) => Object.entries(head).reduce((sum, [k, v]) => sum + k.length + String(v).length + 4, 40);

  const server = createServer(async (incoming, outgoing) => {
    const started = performance.now();
    await meter(headSize(incoming.headers) + incoming.url.length);
    const upstream = forward({host: '127.0.0.1', port: targetPort, path: incoming.url, method: incoming.method,
                              headers: incoming.headers}, async (answer) => {
      await sleep(started + latencyMs - performance.now());
      await meter(headSize(answer.headers));
      const entry = {path: incoming.url, status: answer.statusCode, bytes: 0,
                     encoding: answer.headers['content-encoding'] ?? ''};
      requests.push(entry);
      outgoing.writeHead(answer.statusCode, answer.headers);
      for await (const chunk of answer) {
        for (let at = 0; at < chunk.length; at += 16384) {
          const piece = chunk.subarray(at, at + 16384);
          await meter(piece.length);
          entry.bytes += piece.length;
          if (!outgoing.write(piece)) await new Promise((done) => outgoing.once('drain', done));
        }
      }
      outgoing.end();
    });
    upstream.on('error', () => outgoing.destroy());
    incoming.pipe(upstream);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    moved: () => ({bytes, requests: [...requests]}),
    reset: () => { bytes = 0; requests = []; },
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}
