// The page around the game: the loading bar, the error message, the page globals
// that tests and tools use (window.noughts), loading the game itself and, once every
// file the game streams is there, the service worker that keeps the site.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const errorBox = document.getElementById('error');
  // The built site's names of the game's files (with their content's hash), by the
  // names the game asks for.
  const filesTag = document.getElementById('site-files');
  const siteFiles = filesTag ? JSON.parse(filesTag.textContent) : {};
  const located = (name) => siteFiles[name] ?? name;
  const SHOW_AFTER_MS = 40;
  let resolveReady;
  let runtimeReady = false;
  const stepsWaiting = [];  // step() promises, until the game has run their steps

  function progress(share) {
    const percent = Math.round(Math.max(0, Math.min(1, share)) * 100);
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  }

  function showError(message) {
    loading.remove();
    errorBox.textContent = message;
    errorBox.hidden = false;
  }

  // The game's functions once its module runs; harmless before.
  function call(name, ...args) {
    return runtimeReady ? window.Module['_' + name](...args) : undefined;
  }

  window.noughts = {
    ready: new Promise((resolve) => { resolveReady = resolve; }),
    framesDrawn: 0,
    audioLog: [],
    pause: () => { call('web_pause'); },
    // Resolves once the frames have run: at once, unless one waits for a picture.
    step: (frames) => new Promise((resolve) => {
      stepsWaiting.push(resolve);
      if (!runtimeReady) window.Module.stepsDone();
      else call('web_step', frames | 0);
    }),
    resume: () => { call('web_resume'); },
    audioState: () => 'unavailable',
    musicPlaying: () => false,
  };

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showError('This browser cannot run the game: WebAssembly is not available. Try a recent browser.');
    return;
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    locateFile: (name) => located(name),
    // The packed resources report "... (done/total)" while they download.
    setStatus(text) {
      const numbers = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (numbers) progress(Number(numbers[1]) / Number(numbers[2]));
    },
    monitorRunDependencies() {},
    // The game's code, fetched as the page began (index.html), compiled as it comes.
    instantiateWasm(imports, receive) {
      const fetchCode = () => fetch(located('noughts.wasm'), {credentials: 'same-origin'});
      const fromBytes = (response) => response.then((answer) => answer.arrayBuffer())
        .then((bytes) => WebAssembly.instantiate(bytes, imports));
      const early = window.noughtsWasm || fetchCode();
      // A server that does not call it application/wasm: compiled from its bytes, fetched again.
      const made = WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(early, imports).catch(() => fromBytes(fetchCode()))
        : fromBytes(early);
      made.then(({instance, module}) => receive(instance, module), () => window.Module.onAbort());
      return {};
    },
    stepsDone() {
      for (const done of stepsWaiting.splice(0)) done();
    },
    onRuntimeInitialized() {
      runtimeReady = true;
      progress(1);
    },
    // The first frame is drawn on the hidden canvas and shown a moment later, once
    // the GPU has had time to draw it: shown at once, the page's compositing would
    // wait for the GPU (on a machine without one, the processor drawing WebGL). The
    // game's frame loop stands still until then.
    onFirstFrame() {
      setTimeout(() => {
        loading.remove();
        document.body.classList.add('playing');
        call('web_shown');
        performance.mark('noughts-first-frame');  // for tools timing the start on any engine
        resolveReady();
      }, SHOW_AFTER_MS);
    },
    // Every streamed file is there, at the game's density of pictures.
    onStreamed(density) {
      setTimeout(() => keepSite(density), 0);  // a task of its own
    },
    showError,
    onAbort() {
      showError('The game could not be loaded. Check the connection and reload the page.');
    },
  };

  // Registered once the page has every file, so that the worker keeps them from the
  // HTTP cache instead of fetching them again meanwhile; it keeps the pictures of the
  // density the page shows.
  function keepSite(density) {
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register(`sw.js?density=${density}`).catch(() => {});
    }
  }

  const script = document.createElement('script');
  script.src = located('noughts.js');
  script.onerror = () => window.Module.onAbort();
  document.body.appendChild(script);
})();
