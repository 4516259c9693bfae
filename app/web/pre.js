// Runs inside the page's module before main(): the per-user data folder of the page.
//
// The save file and the settings live in memory at /persistent and are kept in the browser's
// IndexedDB. After every replace or removal the game calls Module.persistData(), which copies the
// whole folder in one synchronous snapshot and writes it in one IndexedDB transaction: the stored
// copy is always the folder as it stood between two commits, never a mix. (IDBFS's syncfs lists
// the files and reads their bytes in different turns of the event loop, so a commit landing in
// between could be stored half; the folder is a few kilobytes, so a whole copy costs nothing.)
//
// One tab stores the folder: the one holding the Web Lock below, for as long as it is open. Every
// tab keeps its whole folder in memory and writes all of it, so a second writer would put back
// what it read at its start over what the first one earned since; a tab that finds the lock taken
// plays with what it read and stores nothing. Where the browser cannot keep the folder (storage
// blocked for the site, no IndexedDB, a full quota, a database gone and not to be had again) the
// page says so in one line; the folder stays in memory and the next commit tries again, so what
// was earned is stored as soon as the browser takes it.
var BubbleRescueStorage = (function () {
  var FOLDER = '/persistent';
  var DB_NAME = 'bubble-rescue';
  var STORE = 'files';
  var LOCK = 'bubble-rescue-progress';
  // What the game's folder lock finds (engine/platform/posix/File.cpp): 1 this tab stores the
  // folder, 2 another tab does, 0 the browser gives the page no Web Locks (one writer is assumed).
  var writer = 0;
  // Why the browser does not keep the folder now; the game maps the same numbers to its words.
  var KEPT = 0, NO_STORAGE = 1, FULL = 2, FAILING = 3;
  var fault = KEPT;
  var gameAsked = false;  // the game has read `fault` once; later changes are handed to it
  var db = null;
  var usable = false;    // false: nothing is written, so a store that could not be read is never overwritten
  var writing = false;
  var again = false;
  var REOPEN_AFTER_MS = [0, 250, 1000];
  var due = false;

  function log(text) { console.error(FOLDER + ': ' + text); }

  // One calm line at the foot of the page, over the screen's edge rather than the play field.
  function tell(text) {
    var note = document.getElementById('storage-note');
    if (!text) {
      if (note) note.parentNode.removeChild(note);
      return;
    }
    if (!note) {
      note = document.createElement('div');
      note.id = 'storage-note';
      note.setAttribute('role', 'status');
      note.style.cssText = 'position:fixed;left:0;right:0;bottom:0;z-index:10;pointer-events:none;' +
        'padding:6px 12px calc(6px + env(safe-area-inset-bottom, 0px));text-align:center;' +
        'font:14px/1.35 "DejaVu Sans",sans-serif;color:#cfe6ff;background:rgba(0,0,0,0.72)';
      document.body.appendChild(note);
    }
    note.textContent = text;
  }

  var FAULT_TEXT = {};
  FAULT_TEXT[NO_STORAGE] = 'Progress cannot be saved: this browser keeps no data for this page (its storage may be blocked for the site).';
  FAULT_TEXT[FULL] = "Progress cannot be saved: the browser's storage for this page is full. What you earn is kept while this tab stays open.";
  FAULT_TEXT[FAILING] = "Progress cannot be saved: the browser's storage fails. What you earn is kept while this tab stays open.";
  var ANOTHER_TAB = 'Progress is being saved in another tab; this tab does not save.';

  function setFault(code) {
    if (code === fault) return;
    fault = code;
    if (writer !== 2) tell(FAULT_TEXT[code] || '');
    if (gameAsked && Module._BubbleRescueStorageFault) Module._BubbleRescueStorageFault(code);
  }

  function isQuota(err) { return !!err && err.name === 'QuotaExceededError'; }

  // Asks once for the lock; the page holds it until it goes away, when the browser lets it go.
  function takeWriterLock(done) {
    var once = function () { var d = done; done = function () {}; d(); };
    var locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
    if (!locks || typeof locks.request !== 'function') return once();  // the game's lock says it, once
    try {
      locks.request(LOCK, { ifAvailable: true }, function (lock) {
        writer = lock ? 1 : 2;
        once();
        return lock ? new Promise(function () {}) : null;
      }).catch(function () { once(); });
    } catch (e) {
      once();
    }
  }

  // Asked once, by the tab that stores the folder: a persistent site's data is not cleared to make room.
  function askToKeep() {
    var s = typeof navigator !== 'undefined' ? navigator.storage : undefined;
    if (!s || typeof s.persist !== 'function') return;
    s.persist().then(function (granted) {
      if (!granted) console.log(FOLDER + ': the browser may clear the stored progress when it needs room (persistent storage was not granted)');
    }, function () {});
  }

  function open(done) {
    var idb;
    try { idb = typeof indexedDB === 'undefined' ? undefined : indexedDB; } catch (e) { return done(e); }
    if (!idb) return done('this browser has no IndexedDB');
    var req;
    try { req = idb.open(DB_NAME, 1); } catch (e) { return done(e); }
    req.onupgradeneeded = function () { req.result.createObjectStore(STORE); };
    req.onsuccess = function () { watch(req.result); db = req.result; done(null); };
    req.onerror = function () { done(req.error || 'the database cannot be opened'); };
  }

  // A database deleted, upgraded or closed by the browser under the page: the folder is still whole
  // in memory, so it is stored again in a database opened anew.
  function watch(conn) {
    conn.onversionchange = function () {
      conn.close();
      lost(conn, 'the stored progress is being deleted or changed outside the page; it is stored again');
    };
    conn.onclose = function () { lost(conn, 'the browser closed the stored progress; it is stored again'); };
  }
  function lost(conn, text) {
    if (db !== conn) return;
    db = null;
    if (!usable) return;
    log(text);
    request();
  }

  // Every regular file below the folder, by its path inside it.
  function snapshot() {
    var files = {};
    (function walk(dir, prefix) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var st = FS.stat(path);
        if (FS.isDir(st.mode)) walk(path, prefix + name + '/');
        else if (FS.isFile(st.mode)) files[prefix + name] = FS.readFile(path);
      });
    })(FOLDER, '');
    return files;
  }

  function load(done) {
    open(function (err) {
      if (err) return done(err);
      var files = {};
      var tx;
      try { tx = db.transaction(STORE, 'readonly'); } catch (e) { return done(e); }
      var req = tx.objectStore(STORE).openCursor();
      req.onsuccess = function () {
        var c = req.result;
        if (!c) return;
        files[c.key] = c.value;
        c.continue();
      };
      tx.oncomplete = function () {
        Object.keys(files).forEach(function (name) {
          var parts = name.split('/');
          for (var i = 1; i < parts.length; ++i) {
            var dir = FOLDER + '/' + parts.slice(0, i).join('/');
            if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
          }
          FS.writeFile(FOLDER + '/' + name, files[name]);
        });
        done(null);
      };
      tx.onabort = function () { done(tx.error || 'the read was aborted'); };
    });
  }

  // Called by each replace or removal; the copy is taken once the running frame has returned, so
  // the several files of one commit (the save and its companion) are stored together.
  function request() {
    if (!usable || due) return;
    due = true;
    Promise.resolve().then(function () { due = false; persist(); });
  }

  // One transaction: the old copy is replaced whole, or (aborted) left untouched.
  function store(files, done) {
    if (!db) return done('the database is closed');
    var tx;
    try {
      tx = db.transaction(STORE, 'readwrite');
      var objects = tx.objectStore(STORE);
      objects.clear();
      Object.keys(files).forEach(function (name) { objects.put(files[name], name); });
    } catch (e) {
      return done(e);
    }
    tx.oncomplete = function () { done(null); };
    tx.onabort = function () { done(tx.error || 'the write was aborted'); };
  }

  function persist() {
    if (writing) { again = true; return; }
    var files;
    try { files = snapshot(); } catch (e) { return log('cannot read the folder to store it: ' + e); }
    writing = true;
    var reopened = 0;
    store(files, function outcome(err) {
      // A full quota stays full however often the database is opened; anything else may be a
      // connection that went away, so fresh ones are tried before the player is told. (A browser
      // clearing the site's storage also closes connections opened while it works.)
      if (!err || isQuota(err) || reopened === REOPEN_AFTER_MS.length) return finished(err);
      if (db) db.close();
      db = null;
      setTimeout(function () {
        open(function (openErr) {
          if (openErr) return outcome(openErr);
          store(files, outcome);
        });
      }, REOPEN_AFTER_MS[reopened++]);
    });
    function finished(err) {
      writing = false;
      if (err) log('cannot store the progress in the browser (' + err + '); the next change tries again');
      else if (fault !== KEPT) console.log(FOLDER + ': the progress is stored in the browser again');
      setFault(err ? (isQuota(err) ? FULL : FAILING) : KEPT);
      if (again) { again = false; persist(); }
    }
  }

  function start(done) {
    takeWriterLock(function () {
      load(function (err) {
        if (err) {
          log('cannot read the saved progress from the browser (' + err + '); playing without saving');
          setFault(isQuota(err) ? FULL : NO_STORAGE);
        } else if (writer !== 2) {
          usable = true;
          askToKeep();
        }
        if (writer === 2) {
          // This tab reads the store once and never writes it, so it holds no connection either.
          if (db) db.close();
          db = null;
          tell(ANOTHER_TAB);
        }
        done();
      });
    });
  }

  return {
    FOLDER: FOLDER,
    start: start,
    persist: request,
    writer: function () { return writer; },
    fault: function () { gameAsked = true; return fault; }
  };
})();

Module.persistData = BubbleRescueStorage.persist;
Module.storageWriter = BubbleRescueStorage.writer;
Module.storageFault = BubbleRescueStorage.fault;
Module.preRun = Module.preRun || [];
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun.unshift(function () {
  FS.mkdir(BubbleRescueStorage.FOLDER);
  addRunDependency('persistent-data');
  BubbleRescueStorage.start(function () { removeRunDependency('persistent-data'); });
});

// Sound. A browser lets an audio context start only inside a gesture it counts as one: the end of
// a touch, a pointer's lift, a click, a key; never a touchstart. The toolchain's own resume listens
// once for touchstart and mousedown, and SDL cancels a touch's default, so on a phone no mouse
// event follows and the sound never starts. These listeners ask on every such gesture while the
// context is not running: SDL may make a new one (it closes the context with its audio device),
// and a phone may suspend it again (a call comes in).
(function () {
  function resumeSound() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx || ctx.state === 'running' || ctx.state === 'closed') return;
    ctx.resume().catch(function () { /* not a gesture after all; the next one asks again */ });
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, { capture: true, passive: true });
  });
})();
