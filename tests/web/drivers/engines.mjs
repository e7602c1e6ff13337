// The browser engines the tests run on, each through its own driver, behind one
// shape: `launch()` resolves with a browser whose `newContext({viewport})` makes a
// context of its own storage with `newPage()` and `close()`; its pages offer the part
// of Playwright's page the tests use (goto, reload, goBack, url, evaluate,
// waitForFunction, mouse.click, touchscreen.tap, keyboard.press, screenshot with a
// clip, on 'console' and 'pageerror'). `liveRegion(page)` reads the live region and
// `focused(page)` the focused element's role and name as the engine's assistive
// technology gets them, where its driver can (Firefox's cannot: there the page's own).
//
// NOUGHTS_WEB_ENGINES (a comma-separated list, say "chromium,firefox") narrows the
// engines the cross-engine tests run on; all three by default.
import {access, constants} from 'node:fs/promises';
import * as chromium from './chromium.mjs';
import * as firefox from './firefox.mjs';
import * as webkit from './webkit.mjs';

// Launches an engine whose programs are installed; else says which package is missing.
const launcher = (launch, programs, packages) => async (...args) => {
  for (const program of programs) {
    await access(program, constants.X_OK).catch(() => {
      throw new Error(`${program} is missing: scripts/setup.sh web installs ${packages}`);
    });
  }
  return launch(...args);
};

export const ENGINES = {
  chromium: {launch: launcher(chromium.launch, ['/usr/bin/chromium'], 'chromium'),
             liveRegion: chromium.liveRegion, focused: chromium.focused},
  webkit: {launch: launcher(webkit.launch, ['/usr/bin/WebKitWebDriver', webkit.MINIBROWSER, '/usr/bin/Xvfb'], 'webkit2gtk-driver, xvfb'),
           liveRegion: webkit.liveRegion, focused: webkit.focused},
  firefox: {launch: launcher(firefox.launch, ['/usr/bin/firefox-esr', '/usr/bin/Xvfb'], 'firefox-esr, xvfb'),
            liveRegion: firefox.liveRegion, focused: firefox.focused},
};

export function chosenEngines() {
  const named = process.env.NOUGHTS_WEB_ENGINES;
  if (!named) return Object.keys(ENGINES);
  const chosen = named.split(',').map((name) => name.trim()).filter(Boolean);
  for (const name of chosen) if (!ENGINES[name]) throw new Error(`NOUGHTS_WEB_ENGINES: no engine "${name}" (${Object.keys(ENGINES)})`);
  return chosen;
}
