// Firefox ESR through puppeteer-core over WebDriver BiDi, headed on a virtual display
// of its own (headless Firefox finds no WebGL here). Its pages offer the part of
// Playwright's page that the tests use; touches are dispatched in the page.
import puppeteer from 'puppeteer-core';
import {startDisplay} from './display.mjs';
import {dispatchTap} from './touch.mjs';
import {keyChord} from './keys.mjs';

const POLL_MS = 20;

class FirefoxPage {
  constructor(page) {
    this.raw = page;
    this.mouse = {click: (x, y) => page.mouse.click(x, y)};
    this.touchscreen = {tap: (x, y) => dispatchTap(this, {x, y})};
    this.keyboard = {
      press: async (name) => {
        const {modifiers, key} = keyChord(name);
        for (const modifier of modifiers) await page.keyboard.down(modifier);
        await page.keyboard.press(key);
        for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
      },
    };
  }
  on(type, listener) { this.raw.on(type, listener); }
  goto(url) { return this.raw.goto(url); }
  reload() { return this.raw.reload(); }
  goBack() { return this.raw.goBack(); }
  // The page's own address: after a history change puppeteer's may lag behind.
  url() { return this.raw.evaluate(() => location.href); }
  evaluate(fn, arg) { return this.raw.evaluate(fn, arg); }
  waitForFunction(fn, arg, {timeout = 15000} = {}) {
    return this.raw.waitForFunction(fn, {timeout, polling: POLL_MS}, arg);
  }
  async screenshot({clip}) { return Buffer.from(await this.raw.screenshot({clip})); }
  close() { return this.raw.close(); }
}

export async function launch() {
  const display = await startDisplay();
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false,
    env: {...process.env, DISPLAY: display.name},
  });
  return {
    // A context of its own storage, with pages at the viewport's size. A page after
    // the first opens in a window of its own, as a tab behind another would be hidden
    // (and a hidden game rests); Firefox runs it in a content process of its own.
    async newContext({viewport}) {
      const context = await browser.createBrowserContext();
      let opened = 0;
      const newWindow = async () => {
        const known = new Set(await context.pages());
        await context.userContext.createBrowsingContext('window');
        return (await context.pages()).find((page) => !known.has(page));
      };
      return {
        async newPage() {
          const page = opened++ === 0 ? await context.newPage() : await newWindow();
          await page.setViewport(viewport);
          return new FirefoxPage(page);
        },
        close: () => context.close(),
      };
    },
    async close() {
      await browser.close();
      await display.stop();
    },
  };
}

// No accessibility tree over BiDi: the live region's words as its nodes hold them.
export async function liveRegion(page) {
  return page.evaluate(() => ({text: document.getElementById('access-live').textContent, domNodes: []}));
}

// No accessibility tree over BiDi: the focused element's role and name as its
// attributes give them.
export async function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return null;
    return {role: element.getAttribute('role') ?? element.localName, label: element.getAttribute('aria-label') ?? ''};
  });
}
