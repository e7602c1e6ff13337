// The page's side of the store (indexed_store.cpp): the site's IndexedDB database
// "noughts", its object store "store" and the value "noughts/store" there. Run as
// noughts.js starts, so that the database is opened and the value read while the
// game's code downloads; the game starts from it.
//
// Module.store holds `db` (the open connection, null until opened or once closed),
// `value` (the value as this tab last read or wrote it: a string, or null when there
// is none), `opened` (the value as the page opened: what the game starts from),
// `failure` (why the database could not be opened or read), `asideKey` (where a damaged
// value went) or `asideReason` (why it could not go), `writeFailure` (why the last
// write failed), `changed` (another tab wrote since this one last looked) and
// `writing` (the writes under way). Each text is a string, or null when there is none.
Module.store = (() => {
  const NAME = 'noughts/store';
  const reasonOf = (error) => String(error && error.name ? error.name + ': ' + error.message : error);
  const textOr = (value) => (typeof value === 'string' ? value : null);
  // A database that has not answered by then is given up for the session (a browser's
  // database can hang): the game starts, from memory.
  const ANSWER_WITHIN_MS = 3000;
  const store = {db: null, value: null, opened: null, failure: null, asideKey: null, asideReason: null,
                 writeFailure: null, changed: false, writing: 0};
  let loaded = false;
  let whenLoaded = null;

  function settle() {
    if (loaded) return;
    loaded = true;
    if (whenLoaded) whenLoaded();
  }

  // Calls `then` with the open database, opening it first when it is not.
  function connect(then, failed) {
    if (store.db) return then(store.db);
    let opening;
    try {
      opening = indexedDB.open('noughts', 1);
    } catch (error) {
      return failed(error);
    }
    // A new database takes in what the page kept in localStorage before.
    opening.onupgradeneeded = () => {
      const objects = opening.result.createObjectStore('store');
      let before = null;
      try {
        before = localStorage.getItem(NAME);
      } catch (error) {
        // no localStorage: nothing to take in
      }
      if (before !== null) objects.put(before, NAME);
    };
    opening.onsuccess = () => {
      const db = store.db = opening.result;
      db.onversionchange = () => {  // a newer page upgrades it
        db.close();
        store.db = null;
      };
      db.onclose = () => { store.db = null; };  // the browser closed it (the site's data cleared)
      then(db);
    };
    opening.onerror = () => failed(opening.error);
  }

  // Another tab wrote: this one reads the value again. Transactions run in the order they
  // were made, so what this tab holds only ever moves on.
  function look() {
    if (!store.db) return;
    try {
      const request = store.db.transaction('store', 'readonly').objectStore('store').get(NAME);
      request.onsuccess = () => {
        const value = textOr(request.result);
        if (value === store.value) return;
        store.value = value;
        store.changed = true;
        if (Module['_web_wake']) Module['_web_wake']();  // a resting frame loop runs the frame that takes it in
      };
    } catch (error) {
      // closed: the next write opens it again
    }
  }

  // Calls `then` once the value is read (or could not be).
  store.whenLoaded = (then) => {
    whenLoaded = then;
    if (loaded) return then();
    setTimeout(() => failed(new DOMException(`the browser's database did not answer within ${ANSWER_WITHIN_MS / 1000} s`,
                                             'TimeoutError')), ANSWER_WITHIN_MS);
  };

  // Moves the value aside to the first of `first`, `first`-2, ... that is free, in one
  // transaction, unless another tab wrote it since; then `then`.
  store.moveAside = (first, then) => {
    const fail = (error) => {
      store.asideReason = reasonOf(error);
      then();
    };
    try {
      const transaction = store.db.transaction('store', 'readwrite');
      const objects = transaction.objectStore('store');
      let aside = null, failure = null;
      const keys = objects.getAllKeys();
      keys.onsuccess = () => {
        const taken = new Set(keys.result);
        const request = objects.get(NAME);
        request.onsuccess = () => {
          if (request.result !== store.opened) return transaction.abort();
          aside = first;
          for (let n = 2; taken.has(aside); ++n) aside = first + '-' + n;
          try {
            objects.put(request.result, aside);
            objects.delete(NAME);
          } catch (error) {
            failure = error;  // the put's own reason (no room), not the abort's
            transaction.abort();
          }
        };
      };
      transaction.oncomplete = () => {
        store.value = null;
        store.asideKey = aside;
        then();
      };
      transaction.onabort = () => fail(failure || transaction.error || 'another tab has written it since');
    } catch (error) {
      fail(error);
    }
  };

  // One write: reads the value, puts what `merge` makes of it (the value there, or
  // undefined when there is none; null: put nothing) and, once the browser has
  // committed it, tells the other tabs; then `finished(written, reason)`.
  store.write = (merge, finished) => {
    ++store.writing;
    const finish = (written, error) => {
      --store.writing;
      finished(written, written ? '' : reasonOf(error));
    };
    connect((db) => {
      let merged = null, failure = null;
      try {
        const transaction = db.transaction('store', 'readwrite', {durability: 'strict'});
        const objects = transaction.objectStore('store');
        const request = objects.get(NAME);
        request.onsuccess = () => {
          merged = merge(request.result);
          if (merged === null) return transaction.abort();
          try {
            objects.put(merged, NAME);
          } catch (error) {
            failure = error;  // the put's own reason (storage full), not the abort's
            transaction.abort();
          }
        };
        transaction.oncomplete = () => {
          store.value = merged;
          store.changed = false;
          if (store.channel) store.channel.postMessage('written');
          finish(true);
        };
        transaction.onabort = () => finish(false, failure || transaction.error || 'the write was stopped');
      } catch (error) {
        finish(false, error);
      }
    }, (error) => finish(false, error));
  };

  if (typeof BroadcastChannel === 'function') {
    store.channel = new BroadcastChannel(NAME);
    store.channel.onmessage = look;
  }
  // A page back from the back-forward cache, or shown again, missed what was said meanwhile.
  window.addEventListener('pageshow', (event) => { if (event.persisted) look(); });
  document.addEventListener('visibilitychange', () => { if (!document.hidden) look(); });

  function failed(error) {
    if (loaded) return;
    store.failure = reasonOf(error);
    settle();
  }
  connect((db) => {
    try {
      const request = db.transaction('store', 'readonly').objectStore('store').get(NAME);
      request.onsuccess = () => {
        if (loaded) return;  // given up meanwhile
        store.opened = store.value = textOr(request.result);
        settle();
      };
      request.onerror = () => failed(request.error);
    } catch (error) {
      failed(error);
    }
  }, failed);
  return store;
})();
