// The page around the game: the loading bar, the error message, the page globals
// that tests and tools use (window.noughts), and loading the game itself.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const errorBox = document.getElementById('error');
  let resolveReady;
  let runtimeReady = false;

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
    step: (frames) => { call('web_step', frames | 0); },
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
    // The packed resources report "... (done/total)" while they download.
    setStatus(text) {
      const numbers = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (numbers) progress(Number(numbers[1]) / Number(numbers[2]));
    },
    monitorRunDependencies() {},
    onRuntimeInitialized() {
      runtimeReady = true;
      progress(1);
    },
    onFirstFrame() {
      loading.remove();
      resolveReady();
    },
    showError,
    onAbort() {
      showError('The game could not be loaded. Check the connection and reload the page.');
    },
  };

  const script = document.createElement('script');
  script.src = 'noughts.js';
  script.onerror = () => window.Module.onAbort();
  document.body.appendChild(script);

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
  }
})();
