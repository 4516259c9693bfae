// Runs inside the page's module before main(): the per-user data folder of the page.
//
// The save file and the settings live in memory at /persistent and are kept in the browser's
// IndexedDB. After every replace or removal the game calls Module.persistData(), which copies the
// whole folder in one synchronous snapshot and writes it in one IndexedDB transaction: the stored
// copy is always the folder as it stood between two commits, never a mix. (IDBFS's syncfs lists
// the files and reads their bytes in different turns of the event loop, so a commit landing in
// between could be stored half; the folder is a few kilobytes, so a whole copy costs nothing.)
var BubbleRescueStorage = (function () {
  var FOLDER = '/persistent';
  var DB_NAME = 'bubble-rescue';
  var STORE = 'files';
  var db = null;
  var usable = false;    // false: nothing is written, so a store that could not be read is never overwritten
  var writing = false;
  var again = false;
  var due = false;

  function log(text) { console.error(FOLDER + ': ' + text); }

  function open(done) {
    if (typeof indexedDB === 'undefined') return done('this browser has no IndexedDB');
    var req;
    try { req = indexedDB.open(DB_NAME, 1); } catch (e) { return done(String(e)); }
    req.onupgradeneeded = function () { req.result.createObjectStore(STORE); };
    req.onsuccess = function () { db = req.result; done(null); };
    req.onerror = function () { done(String(req.error)); };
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
      var tx = db.transaction(STORE, 'readonly');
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
      tx.onerror = function () { done(String(tx.error)); };
    });
  }

  // Called by each replace or removal; the copy is taken once the running frame has returned, so
  // the several files of one commit (the save and its companion) are stored together.
  function request() {
    if (!usable || due) return;
    due = true;
    Promise.resolve().then(function () { due = false; persist(); });
  }

  function persist() {
    if (writing) { again = true; return; }
    var files;
    try { files = snapshot(); } catch (e) { return log('cannot read the folder to store it: ' + e); }
    writing = true;
    var tx;
    try {
      tx = db.transaction(STORE, 'readwrite');
      var store = tx.objectStore(STORE);
      store.clear();
      Object.keys(files).forEach(function (name) { store.put(files[name], name); });
    } catch (e) {
      writing = false;
      return log('cannot store the progress in the browser: ' + e);
    }
    function finished() {
      writing = false;
      if (again) { again = false; persist(); }
    }
    tx.oncomplete = finished;
    // An aborted transaction leaves the previous copy untouched.
    tx.onabort = function () { log('cannot store the progress in the browser: ' + tx.error); finished(); };
  }

  return { FOLDER: FOLDER, load: load, persist: request, enable: function () { usable = true; }, log: log };
})();

Module.persistData = BubbleRescueStorage.persist;
Module.preRun = Module.preRun || [];
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun.unshift(function () {
  FS.mkdir(BubbleRescueStorage.FOLDER);
  addRunDependency('persistent-data');
  BubbleRescueStorage.load(function (err) {
    if (err) BubbleRescueStorage.log('cannot read the saved progress from the browser (' + err + '); playing without saving');
    else BubbleRescueStorage.enable();
    removeRunDependency('persistent-data');
  });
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
