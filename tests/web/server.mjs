// A small static file server for the built site, on 127.0.0.1 only.
//   node tests/web/server.mjs [SITE_DIR] [--port N]   serves until stopped (port 0: any free port)
//   import {serve} from './server.mjs'                 the tests' own server, on a free port
// It answers GET and HEAD with the site's files and nothing outside the site folder;
// `.wasm` goes out as application/wasm, which streaming compilation requires. A file
// with a compressed copy beside it (NAME.br, NAME.gz, made by the site's build) goes
// out in the encoding the browser takes, brotli first. Every answer carries ETag and
// Last-Modified, and a request that names them gets 304 when the file is unchanged.
// Files whose names carry their content's hash may be kept for a year unasked;
// every other file is checked again at each use.
import {createServer} from 'node:http';
import {createReadStream} from 'node:fs';
import {stat} from 'node:fs/promises';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ttf': 'font/ttf',
  '.mp3': 'audio/mpeg',
};

const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];
const HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;
const YEAR = 365 * 24 * 3600;

export const defaultSite = fileURLToPath(new URL('../../build-web/site/', import.meta.url));

// The file a request path names inside the site, or null when it would leave it.
function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  return decoded.endsWith('/') ? path.join(file, 'index.html') : file;
}

async function answer(root, request, response, log) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  const file = fileFor(root, new URL(request.url, 'http://localhost').pathname);
  const info = file && (await stat(file).catch(() => null));
  if (!info?.isFile()) {
    response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    return;
  }
  const {sent, encoding, sentInfo, variants} = await chooseEncoding(file, info, request.headers['accept-encoding']);
  const etag = `"${sentInfo.size.toString(16)}-${Math.floor(sentInfo.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
  const lastModified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
  const headers = {
    'ETag': etag,
    'Last-Modified': lastModified.toUTCString(),
    'Cache-Control': HASHED.test(file) ? `public, max-age=${YEAR}, immutable` : 'no-cache',
    ...(variants ? {'Vary': 'Accept-Encoding'} : {}),
  };
  const entry = {path: new URL(request.url, 'http://localhost').pathname, status: 304, bytes: 0, encoding};
  log?.push(entry);
  if (unchanged(request.headers, etag, lastModified)) {
    response.writeHead(304, headers).end();
    return;
  }
  entry.status = 200;
  entry.bytes = request.method === 'HEAD' ? 0 : sentInfo.size;
  response.writeHead(200, {
    ...headers,
    'Content-Type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
    'Content-Length': sentInfo.size,
    ...(encoding ? {'Content-Encoding': encoding} : {}),
  });
  if (request.method === 'HEAD') response.end();
  else createReadStream(sent).pipe(response);
}

// The encodings the request takes ("br;q=0" refuses brotli), by name.
function accepted(header = '') {
  const taken = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const quality = parameters.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && (!quality || Number(quality[1]) > 0)) taken.add(name);
  }
  return taken;
}

// The file to send: a compressed copy the browser takes, else the file itself.
async function chooseEncoding(file, info, acceptEncoding) {
  const taken = accepted(acceptEncoding);
  let variants = false;
  for (const [encoding, suffix] of ENCODINGS) {
    const copy = await stat(file + suffix).catch(() => null);
    if (!copy?.isFile()) continue;
    variants = true;
    if (taken.has(encoding)) return {sent: file + suffix, encoding, sentInfo: copy, variants};
  }
  return {sent: file, encoding: null, sentInfo: info, variants};
}

// If-None-Match decides when it is there; If-Modified-Since only without it.
function unchanged(headers, etag, lastModified) {
  const match = headers['if-none-match'];
  if (match !== undefined) {
    return match.split(',').some((tag) => tag.trim().replace(/^W\//, '') === etag || tag.trim() === '*');
  }
  const since = Date.parse(headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && lastModified.getTime() <= since;
}

// Starts serving `site` on 127.0.0.1; resolves to {url, port, requests, close()}. With
// `record`, `requests` lists every file answered: {path, status (200 or 304), bytes,
// encoding}; else it is null.
export async function serve(site = defaultSite, port = 0, {record = false} = {}) {
  const root = path.resolve(site);
  const requests = record ? [] : null;
  const server = createServer((request, response) => {
    answer(root, request, response, requests).catch(() => response.destroy());
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const actual = server.address().port;
  return {
    url: `http://127.0.0.1:${actual}/`,
    port: actual,
    requests,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args.splice(portAt, 2)[1]) : 8080;
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('server.mjs: --port needs a number from 0 to 65535');
    process.exit(2);
  }
  const site = args[0] ?? defaultSite;
  const {url} = await serve(site, port);
  console.log(`Serving ${path.resolve(site)} at ${url}  (Ctrl+C stops)`);
}
