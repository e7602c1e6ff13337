// WebKitGTK through its WebDriver (WebKitWebDriver driving MiniBrowser, W3C WebDriver
// over HTTP), headed on a virtual display of its own. A context is a session of its
// own (sessions never share storage); its pages, each a window of the session (and a
// web process of its own), offer the part of Playwright's page that the tests use.
// The driver hears no console events: the test variant of the site keeps its console
// in window.noughts.console, read here after every call and while anything listens.
// Touches are dispatched in the page (the driver turns touch actions into mouse events).
import {spawn} from 'node:child_process';
import {createServer} from 'node:net';
import {deflateSync} from 'node:zlib';
import {startDisplay} from './display.mjs';
import {dispatchTap} from './touch.mjs';
import {keyChord} from './keys.mjs';
import {decodePng} from '../../../tools/png.mjs';

// Debian's MiniBrowser, in the machine's own library folder.
const MULTIARCH = {x64: 'x86_64-linux-gnu', arm64: 'aarch64-linux-gnu', arm: 'arm-linux-gnueabihf'}[process.arch];
export const MINIBROWSER = `/usr/lib/${MULTIARCH}/webkit2gtk-4.1/MiniBrowser`;
const MIN_WIDTH = 450;  // the window is no narrower than 447 px
const POLL_MS = 20;
// The longest a command may take (a page load, a step of many frames take seconds),
// and how often one that is safe to send again is sent. A new session (the browser
// started) takes a second or two, even on a loaded machine, but now and then the
// driver never answers it: it is asked again after SESSION_MS.
const COMMAND_MS = 60000;
const SESSION_MS = 20000;
const COMMAND_ATTEMPTS = 3;
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const KEYS = {
  Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Backspace: '\uE003', Shift: '\uE008',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
    probe.on('error', reject);
  });
}

// The driver's process and its HTTP commands.
export class Driver {
  static async start(display) {
    const port = await freePort();
    const process_ = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
                           {stdio: 'ignore', env: {...process.env, DISPLAY: display}});
    const driver = new Driver(process_, `http://127.0.0.1:${port}`);
    for (let tries = 0; ; tries++) {
      try {
        await driver.call('GET', '/status');
        return driver;
      } catch (error) {
        if (tries > 200 || process_.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${error.message}`);
        await new Promise((done) => setTimeout(done, 25));
      }
    }
  }

  constructor(child, base) {
    this.child = child;
    this.base = base;
  }

  // One command, given `ms` to answer. A command that is safe to send again
  // (`repeatable`: every GET, scripts that change nothing, a new session) is sent again
  // when its connection fails or the driver leaves it unanswered, and so is any command
  // the driver refused to connect for; any other is sent once, as the driver may have
  // carried it out (a tap, a step of the game) before its connection failed. Every
  // failure names the command and its cause.
  async call(method, path, body, {repeatable = method === 'GET', ms = COMMAND_MS} = {}) {
    for (let attempt = 1; ; attempt++) {
      try {
        return await this.send(method, path, body, ms);
      } catch (error) {
        const failure = `WebDriver ${method} ${path}: ${error.message}`;
        if (error.answered || !(repeatable || error.unsent) || attempt === COMMAND_ATTEMPTS) throw new Error(failure);
        await new Promise((done) => setTimeout(done, 50 * attempt));
      }
    }
  }

  async send(method, path, body, ms) {
    let response;
    try {
      response = await fetch(this.base + path, {
        method, headers: {'content-type': 'application/json'}, body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(ms),
      });
    } catch (error) {
      const cause = error.name === 'TimeoutError' ? `no answer in ${ms / 1000} s` : error.cause?.message ?? '';
      // Refused: the command never reached the driver.
      throw Object.assign(new Error(`${error.message}${cause ? ` (${cause})` : ''}`),
                          {unsent: error.cause?.code === 'ECONNREFUSED'});
    }
    const {value} = await response.json();
    if (!response.ok) {
      throw Object.assign(new Error(`${value?.error}: ${value?.message}`), {answered: true});
    }
    return value;
  }

  stop() {
    return new Promise((done) => {
      if (this.child.exitCode !== null) return done();
      this.child.on('exit', done);
      this.child.kill();
    });
  }
}

// A PNG of `rgba` (width x height, 4 bytes a pixel), unfiltered.
function encodePng({width, height, data}) {
  const crcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (kind, body) => {
    const out = Buffer.alloc(12 + body.length);
    out.writeUInt32BE(body.length, 0);
    out.write(kind, 4, 'latin1');
    body.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + body.length)), 8 + body.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) rows.set(data.subarray(y * width * 4, (y + 1) * width * 4), y * (width * 4 + 1) + 1);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows, {level: 1})), chunk('IEND', Buffer.alloc(0))]);
}

function crop(picture, {x, y, width, height}) {
  const [left, top] = [Math.round(x), Math.round(y)];
  const [w, h] = [Math.min(Math.round(width), picture.width - left), Math.min(Math.round(height), picture.height - top)];
  const data = new Uint8Array(w * h * 4);
  for (let row = 0; row < h; row++) {
    const from = ((top + row) * picture.width + left) * 4;
    data.set(picture.data.subarray(from, from + w * 4), row * w * 4);
  }
  return {width: w, height: h, data};
}

// A session's commands, one at a time (the driver may not take two), each to the
// window it names: the driver's current window is switched when another is named.
class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
    this.queue = Promise.resolve();
    this.current = null;
  }

  command(window, method, path, body, options) {
    const run = this.queue.then(async () => {
      if (window !== this.current) {
        await this.driver.call('POST', `/session/${this.id}/window`, {handle: window}, {repeatable: true});
        this.current = window;
      }
      return this.driver.call(method, `/session/${this.id}${path}`, body, options);
    });
    this.queue = run.catch(() => {});
    return run;
  }
}

class WebKitPage {
  constructor(session, window) {
    this.session = session;
    this.window = window;
    this.listeners = {console: [], pageerror: []};
    this.heard = 0;  // console entries of the current document passed on
    this.busy = 0;
    this.mouse = {click: (x, y) => this.pointer('mouse', x, y)};
    this.touchscreen = {tap: (x, y) => dispatchTap(this, {x, y})};
    this.keyboard = {press: (name) => this.key(name)};
  }

  command(method, path, body, options) {
    this.busy += 1;
    const run = this.session.command(this.window, method, path, body, options);
    run.catch(() => {}).finally(() => { this.busy -= 1; });
    return run;
  }

  // While anything listens, the console is read whenever the page is left alone.
  on(type, listener) {
    this.listeners[type].push(listener);
    if (!this.poller) {
      this.poller = setInterval(() => {
        if (this.busy === 0) this.hear().catch(() => {});
      }, 4 * POLL_MS);
    }
  }

  // Passes on the console entries and page errors the page has kept since the last
  // time; one reading at a time, so that none is passed on twice.
  hear() {
    const reading = (this.hearing ?? Promise.resolve()).then(() => this.hearNow());
    this.hearing = reading.catch(() => {});
    return reading;
  }

  async hearNow() {
    const entries = await this.command('POST', '/execute/sync', {
      script: 'const kept = window.noughts && window.noughts.console; return kept ? kept.slice(arguments[0]) : null;',
      args: [this.heard],
    }, {repeatable: true});
    if (!entries) return;
    this.heard += entries.length;
    for (const {type, text} of entries) {
      if (type === 'pageerror') for (const listener of this.listeners.pageerror) listener(new Error(text));
      else for (const listener of this.listeners.console) listener({text: () => text, type: () => type, location: () => ({url: ''})});
    }
  }

  async navigated(step) {
    await this.hear().catch(() => {});
    await step();
    this.heard = 0;
  }

  goto(url) { return this.navigated(() => this.command('POST', '/url', {url})); }
  reload() { return this.navigated(() => this.command('POST', '/refresh', {})); }
  goBack() { return this.navigated(() => this.command('POST', '/back', {})); }
  url() { return this.command('GET', '/url'); }

  // Runs `fn(arg)` in the page and resolves with its (awaited) result.
  async evaluate(fn, arg) {
    const outcome = await this.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
               Promise.resolve().then(() => (${fn})(arguments[0]))
                 .then((value) => done({value: value === undefined ? null : value}), (error) => done({error: String(error)}));`,
      args: [arg === undefined ? null : arg],
    });
    if (this.listeners.console.length) await this.hear();
    if ('error' in outcome) throw new Error(`in the page: ${outcome.error}`);
    return outcome.value;
  }

  async waitForFunction(fn, arg, {timeout = 15000} = {}) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${fn}`);
      await new Promise((done) => setTimeout(done, POLL_MS));
    }
  }

  pointer(type, x, y) {
    return this.command('POST', '/actions', {actions: [{type: 'pointer', id: 'finger', parameters: {pointerType: type}, actions: [
      {type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0},
      {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]}]});
  }

  key(name) {
    const {modifiers, key} = keyChord(name);
    const value = (k) => KEYS[k] ?? k;
    const actions = [...modifiers.map((m) => ({type: 'keyDown', value: value(m)})),
                     {type: 'keyDown', value: value(key)}, {type: 'keyUp', value: value(key)},
                     ...modifiers.reverse().map((m) => ({type: 'keyUp', value: value(m)}))];
    return this.command('POST', '/actions', {actions: [{type: 'key', id: 'keys', actions}]});
  }

  async screenshot({clip}) {
    const whole = decodePng(Buffer.from(await this.command('GET', '/screenshot'), 'base64'));
    return encodePng(crop(whole, clip));
  }

  // An element's role and label as WebKit computes them for assistive technology, and
  // its text as rendered; the focused element when `selector` is null.
  async accessible(selector) {
    const found = selector === null ? await this.command('GET', '/element/active')
                                    : await this.command('POST', '/element', {using: 'css selector', value: selector});
    const id = found[ELEMENT];
    return {role: await this.command('GET', `/element/${id}/computedrole`),
            label: await this.command('GET', `/element/${id}/computedlabel`),
            text: await this.command('GET', `/element/${id}/text`)};
  }

  stopHearing() { clearInterval(this.poller); }

  async close() {
    this.stopHearing();
    await this.command('DELETE', '/window');
  }
}

export async function launch() {
  const display = await startDisplay();
  const driver = await Driver.start(display.name);
  return {
    // A session of its own; its first page is the session's window, each later one a
    // new window; each window sized so that its page is about the viewport.
    async newContext({viewport}) {
      const {sessionId} = await driver.call('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']}}}}, {repeatable: true, ms: SESSION_MS});
      const session = new Session(driver, sessionId);
      session.current = await driver.call('GET', `/session/${sessionId}/window`);
      const pages = [];
      return {
        async newPage() {
          const window = pages.length === 0 ? session.current
            : (await session.command(session.current, 'POST', '/window/new', {type: 'window'})).handle;
          const page = new WebKitPage(session, window);
          pages.push(page);
          await page.command('POST', '/window/rect', {width: Math.max(MIN_WIDTH, viewport.width), height: viewport.height});
          return page;
        },
        async close() {
          for (const page of pages) page.stopHearing();
          await session.command(session.current, 'DELETE', '');
        },
      };
    },
    async close() {
      await driver.stop();
      await display.stop();
    },
  };
}

// The live region as WebKit has it for assistive technology: its computed role must
// be "status"; a status takes no name from its content, so its words are the text
// rendered in it.
export async function liveRegion(page) {
  const {role, text} = await page.accessible('#access-live');
  if (role !== 'status') throw new Error(`the live region's role is "${role}"`);
  return {text, domNodes: []};
}

// The focused element's role and label as WebKit computes them.
export async function focused(page) {
  const {role, label} = await page.accessible(null);
  return {role, label};
}
