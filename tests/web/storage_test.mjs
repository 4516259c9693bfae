// The page's stored progress in headless Chromium: one tab of the page writes it and a second tab
// plays without writing and says so; a faulty browser storage is told on the page, a database
// deleted or closed under the page gets the progress again, and a browser without Web Locks saves
// as one tab always did.
//
//   node --experimental-websocket tests/web/storage_test.mjs PAGE_DIR
//
// Exits 77 (CTest's "skipped") with one line when Chromium, emscripten or the built page is missing.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, mouseShot, report, serve, skipUnlessPage, sleep } from './browser.mjs';

const pageDir = process.argv[2];
const here = new URL('.', import.meta.url).pathname;

skipUnlessPage(pageDir);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const ANOTHER_TAB = 'Progress is being saved in another tab; this tab does not save.';
const level = readFileSync(join(here, '../e2e/fixtures/won/Level1.xml'), 'utf8');

// ?fault= breaks the browser's storage the way a player's browser can be broken:
//   noidb    the browser has no IndexedDB at all
//   blocked  storage is blocked for the site: every open of the database fails
//   reopen   the database opens at the start, but not again once window.refuseOpens is set
//   nolocks  the browser has no Web Locks
// The fixture's level 1 is won by the first shot. window.testOpen opens the database whatever the
// fault; window.persistAsked counts the page's requests for persistent storage.
const initScript = `(() => {
  const q = new URLSearchParams(location.search);
  const fault = q.get('fault');
  const realOpen = IDBFactory.prototype.open;
  window.testOpen = (name) => realOpen.call(indexedDB, name);
  if (fault === 'noidb') Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
  if (fault === 'blocked')
    IDBFactory.prototype.open = function () {
      const req = { result: undefined, error: new DOMException('The user denied permission to access the database.', 'UnknownError') };
      setTimeout(() => req.onerror && req.onerror({ target: req }));
      return req;
    };
  if (fault === 'reopen')
    IDBFactory.prototype.open = function (...args) {
      if (window.refuseOpens) throw new DOMException('The database cannot be opened.', 'UnknownError');
      return realOpen.apply(this, args);
    };
  if (fault === 'nolocks') Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });
  // Counts the page's requests for persistent storage.
  window.persistAsked = 0;
  if (navigator.storage && navigator.storage.persist) {
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => { window.persistAsked++; return persist(); };
  }
  window.Module = { arguments: ['--levels', '/test-levels', '--level', '1', '--no-help-cards'], preRun: [function () {
    Module.FS.mkdir('/test-levels');
    Module.FS.writeFile('/test-levels/Level1.xml', ${JSON.stringify(level)});
    Module.FS.writeFile('/test-levels/Level2.xml', ${JSON.stringify(level)});
  }] };
})();`;

const note = (b) => b.eval("(document.getElementById('storage-note') || {}).textContent || ''");
const inMemory = (b) => b.eval("new TextDecoder().decode(Module.FS.readFile('/persistent/SaveData.txt'))");
// The save as the browser holds it ('' when there is none), read in `b` and closed again so that
// a deletion is never held up by the test's own connection.
const STORED = `new Promise((done) => {
  const req = testOpen('bubble-rescue');
  req.onupgradeneeded = () => req.transaction.abort();
  req.onsuccess = () => {
    const db = req.result;
    let get;
    try { get = db.transaction('files').objectStore('files').get('SaveData.txt'); } catch { db.close(); return done(''); }
    get.onsuccess = () => { db.close(); done(get.result ? new TextDecoder().decode(get.result) : ''); };
    get.onerror = () => { db.close(); done(''); };
  };
  req.onerror = () => done('');
})`;
const stored = (b) => b.eval(STORED);


async function open(b, query = '') {
  // A tab behind another draws no frames.
  await b.send('Page.bringToFront');
  await b.goto(server.url + query);
  await b.waitFor('window.bubbleRescue && bubbleRescue.firstFrameAt() && bubbleRescue.report().gameStarted', 60000, 'the fixture level to start');
}

// Opens the fixture level and wins it; resolves to the report of the win.
async function win(b, query = '') {
  await open(b, query);
  // The camera's pan first; the count falls once by itself as the first bubble is loaded.
  await sleep(1500);
  const before = await report(b);
  await mouseShot(b, 240, 300);
  return b.waitFor(`(() => { const r = bubbleRescue.report(); return r.result === 'won' && r.coins > ${before.coins} && r; })()`,
    30000, 'the won level to pay its coins');
}

// Each case starts from a site with nothing stored and the browser's own quota.
async function freshSite(b) {
  await b.goto('about:blank');
  await b.send('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
  await b.send('Storage.overrideQuotaForOrigin', { origin });
}

const server = await serve(pageDir);
const origin = server.url.replace(/\/$/, '');
const browser = await launch({ width: 480, height: 800 });
let first = null;
try {
  await browser.addInitScript(initScript);

  // 1. Two tabs. The first wins a level and stores it; the second reads it, says it does not save,
  //    wins the level again, and the store still holds the first tab's progress. Once the first tab
  //    is closed, a reload of the second one makes it the tab that saves.
  first = await browser.openTab();
  await first.addInitScript(initScript);
  const won = await win(first);
  const firstSave = await first.waitFor(`(async () => { const s = await (${STORED}); return s && s === new TextDecoder().decode(Module.FS.readFile('/persistent/SaveData.txt')) && s; })()`,
    10000, "the first tab's win to reach the store");
  check(await note(first) === '', 'the first tab says nothing of its saving');
  check(await first.eval('persistAsked') === 1, `the first tab asks once for persistent storage (${await first.eval('persistAsked')} times)`);

  const second = browser;
  await open(second);
  const loaded = await report(second);
  check(await note(second) === ANOTHER_TAB, `the second tab says it does not save ("${await note(second)}")`);
  check(loaded.notSaving === 'the game is open in another tab', `the game in the second tab knows it ("${loaded.notSaving}")`);
  check(loaded.coins === won.coins, `the second tab plays with the first tab's progress (${loaded.coins} coins)`);
  check(await second.eval('persistAsked') === 0, 'the second tab, which stores nothing, does not ask for persistent storage');
  const again = await win(second);
  await sleep(1500);  // long past the moment its commit would have been stored
  check(again.coins > won.coins, `the second tab's win pays (${won.coins} -> ${again.coins} coins in that tab)`);
  check(await stored(second) === firstSave, "the store still holds the first tab's progress after the second tab's win");

  await first.closeTab();
  first = null;
  await sleep(300);
  await open(second);
  check(await note(second) === '', 'reloaded after the first tab closed, the second tab saves again and says nothing');
  check((await report(second)).notSaving === '', 'its game keeps the progress again');
  const taken = await win(second);
  const kept = await second.waitFor(`(async () => { const s = await (${STORED}); return s.includes('Coin : ${taken.coins} :') && s; })()`,
    10000, "the second tab's win to reach the store");
  check(kept === await inMemory(second), `the store now takes the second tab's progress (${taken.coins} coins)`);

  // 2. A browser storage that cannot keep the progress is told on the page and to the game.
  const faults = [
    { name: 'no IndexedDB', query: '?fault=noidb', line: 'keeps no data', reason: 'the browser keeps no data for this page' },
    { name: 'storage blocked for the site', query: '?fault=blocked', line: 'keeps no data', reason: 'the browser keeps no data for this page' },
    { name: 'a quota of one byte', quota: 1, line: 'is full', reason: "the browser's storage is full" },
    {
      name: 'the database deleted and not to be opened again', query: '?fault=reopen', line: 'fails', reason: "the browser's storage fails",
      act: (b) => b.eval(`new Promise((done) => { window.refuseOpens = true; const r = indexedDB.deleteDatabase('bubble-rescue'); r.onsuccess = r.onerror = () => done(true); })`),
    },
  ];
  for (const f of faults) {
    await freshSite(second);
    if (f.quota) await second.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: f.quota });
    await win(second, f.query || '');
    if (f.act) await f.act(second);
    let line = '';
    try { line = await second.waitFor('document.getElementById("storage-note") && document.getElementById("storage-note").textContent', 10000, 'the line'); } catch { /* said below */ }
    check(line.includes(f.line) && line.startsWith('Progress cannot be saved'), `${f.name}: the page says so ("${line}")`);
    const r = await report(second);
    check(r.notSaving === f.reason, `${f.name}: the game knows it ("${r.notSaving}")`);
  }

  // 3. A database deleted or closed under the page is opened again and given the whole progress.
  const losses = [
    { name: 'the database deleted', act: (b) => b.eval(`new Promise((done) => { const r = indexedDB.deleteDatabase('bubble-rescue'); r.onsuccess = r.onerror = () => done(true); })`) },
    { name: "the site's storage cleared by the browser", act: (b) => b.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' }) },
  ];
  for (const l of losses) {
    await freshSite(second);
    const w = await win(second);
    await second.waitFor(`bubbleRescue.report() && (async () => (await (${STORED})).includes('Coin : ${w.coins} :'))()`, 10000, 'the win to be stored');
    await l.act(second);
    let back = '';
    try {
      back = await second.waitFor(`(async () => (await (${STORED})))()`, 10000, 'the progress to be stored again');
    } catch { /* said below */ }
    check(back !== '' && back === await inMemory(second), `${l.name}: the progress is stored again`);
    check(await note(second) === '', `${l.name}: nothing to tell once it is`);
    await open(second);
    check((await report(second)).coins === w.coins, `${l.name}: a reload keeps the ${w.coins} coins`);
  }

  // 4. Without Web Locks the one tab saves as it always did, and the log says once why a second
  //    tab would not be noticed.
  await freshSite(second);
  const logged = second.console.length;
  const w = await win(second, '?fault=nolocks');
  const saved = await second.waitFor(`(async () => (await (${STORED})).includes('Coin : ${w.coins} :'))()`, 10000, 'the win to be stored').catch(() => false);
  check(saved === true && await note(second) === '', 'without Web Locks the page saves and says nothing on the page');
  const said = second.console.slice(logged).filter((line) => line.includes('Web Locks'));
  check(said.length === 1, `the log says it once (${JSON.stringify(said)})`);
} catch (e) {
  console.log('FAIL ' + e.message);
  failures++;
} finally {
  if (failures) console.log('page console:\n' + browser.console.join('\n'));
  if (first) await first.closeTab().catch(() => {});
  await browser.close();
  await server.close();
}
process.exit(failures ? 1 : 0);
