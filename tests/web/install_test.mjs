// The page as it is served and installed: scripts/web-serve.mjs sends each file compressed with
// the right headers; a failed download is named with a Retry that then loads the game; the bar
// counts real bytes; Chromium finds the page installable; after one visit the game starts and
// shoots with the server gone, and a new build replaces it; the browser's back is the game's back
// key; a phone's first tap (never a mouse click) puts the page in full screen.
//
//   node --experimental-websocket tests/web/install_test.mjs PAGE_DIR
//
// Exits 77 (CTest's "skipped") with one line when Chromium, emscripten or the built page is missing.
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { request } from 'node:http';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { launch, mouseShot, report, skipUnlessPage, sleep } from './browser.mjs';
import { servePage } from '../../scripts/web-serve.mjs';

const pageDir = process.argv[2];
skipUnlessPage(pageDir);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// Its own port, so that other browser tests running at the same time never meet this one's
// service worker (a worker belongs to its origin, and the port is part of it).
const PORT = 8700 + Math.floor(Math.random() * 100);
const game = Object.fromEntries(readdirSync(pageDir).filter((f) => /^bubble-rescue\.[0-9a-f]{16}\.(js|wasm|data)$/.test(f))
  .map((f) => [f.split('.').pop(), f]));

function get(url, headers = {}) {
  return new Promise((done, fail) => {
    request(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', fail).end();
  });
}
function decode(res) {
  const e = res.headers['content-encoding'];
  return e === 'br' ? brotliDecompressSync(res.body) : e === 'gzip' ? gunzipSync(res.body) : res.body;
}

// 1. What the server sends, file by file and for each encoding a browser may accept.
async function checkServer(url) {
  const LONG = 'public, max-age=31536000, immutable';
  const files = [
    ['', 'index.html', 'text/html; charset=utf-8', 'no-cache'],
    ['sw.js', 'sw.js', 'text/javascript; charset=utf-8', 'no-cache'],
    ['manifest.webmanifest', 'manifest.webmanifest', 'application/manifest+json', 'no-cache'],
    [game.wasm, game.wasm, 'application/wasm', LONG],
    [game.js, game.js, 'text/javascript; charset=utf-8', LONG],
    [game.data, game.data, 'application/octet-stream', LONG],
  ];
  const accepts = [
    ['gzip, deflate, br, zstd', 'br'], ['gzip, deflate', 'gzip'], ['br;q=0, gzip', 'gzip'], ['*', 'br'],
    ['identity', undefined], ['', undefined],
  ];
  let served = 0;
  for (const [path, file, type, cache] of files) {
    const bytes = readFileSync(join(pageDir, file));
    for (const [accept, encoding] of accepts) {
      const res = await get(url + path, accept ? { 'Accept-Encoding': accept } : {});
      const h = res.headers, what = `/${path} for "${accept}"`;
      check(res.status === 200 && h['content-encoding'] === encoding && h['content-type'] === type &&
        h['cache-control'] === cache && /accept-encoding/i.test(h.vary || '') &&
        Number(h['content-length']) === res.body.length && decode(res).equals(bytes),
      `${what}: ${res.status}, ${h['content-encoding'] || 'identity'}, ${h['content-type']}, "${h['cache-control']}", ${res.body.length} bytes`);
      if (accept.startsWith('gzip, deflate, br')) served += res.body.length;
    }
    const first = await get(url + path, { 'Accept-Encoding': 'br' });
    const again = await get(url + path, { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
    check(again.status === 304 && again.body.length === 0, `/${path} unchanged since the last visit: ${again.status}`);
  }
  check(served < 1.2e6, `the page's first visit transfers ${(served / 1e6).toFixed(2)} MB (under 1.2 MB)`);
  for (const path of ['missing.js', '..%2f..%2fscripts%2fweb', '%2e%2e/%2e%2e/README.md'])
    check((await get(url + path)).status === 404, `/${path} is not found`);
}

// The loading box's text, the bar's width (0-100) and whether Retry shows.
const loadingState = `(() => {
  const box = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  return { shown: !box.hidden, text: document.getElementById('loading-text').textContent,
           bar: parseFloat(fill.style.width) || 0, retry: !document.getElementById('loading-retry').hidden,
           drawn: !!(window.bubbleRescue && bubbleRescue.firstFrameAt()) };
})()`;

async function click(b, selector) {
  const r = await b.eval(`(() => { const r = document.querySelector('${selector}').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
  await b.mouse('move', r.x, r.y);
  await b.mouse('down', r.x, r.y);
  await b.mouse('up', r.x, r.y);
}

// 2. Each of the three files failing once: the page names it and offers Retry, and Retry loads.
async function checkRetry(b, url) {
  await b.send('Network.enable');
  await b.send('Network.setBypassServiceWorker', { bypass: true });
  const cases = [
    ['wasm', 'ConnectionRefused', "the game's code"], ['data', 'HttpError', "the game's pictures and levels"],
    ['js', 'ConnectionRefused', "the game's script"],
  ];
  for (const [kind, fault, what] of cases) {
    let refused = 0;
    const listener = async (m) => {
      if (m.method !== 'Fetch.requestPaused' || m.sessionId !== b.session) return;
      const id = m.params.requestId;
      if (refused === 0 && m.params.request.url.endsWith(game[kind])) {
        refused++;
        if (fault === 'HttpError') await b.send('Fetch.fulfillRequest', { requestId: id, responseCode: 503, body: '' });
        else await b.send('Fetch.failRequest', { requestId: id, errorReason: fault });
      } else await b.send('Fetch.continueRequest', { requestId: id });
    };
    b.conn.listeners.push(listener);
    await b.send('Fetch.enable', { patterns: [{ urlPattern: '*bubble-rescue.*' }] });
    await b.goto(url);
    const failed = await b.waitFor(`(() => { const s = ${loadingState}; return s.retry && s; })()`, 30000, `Retry after ${kind} failed`);
    check(failed.shown && failed.text.includes(what) && failed.text.includes(game[kind]) && !failed.drawn,
      `a failed ${kind} (${fault}) is named: "${failed.text}"`);
    await sleep(1500);
    const still = await b.eval(loadingState);
    check(still.retry && !still.drawn, `the page waits for the player rather than starting without the ${kind}`);
    await click(b, '#loading-retry');
    const after = await b.waitFor(`(() => { const s = ${loadingState}; return s.drawn && s; })()`, 60000, `the game after Retry (${kind})`);
    check(after.drawn && !after.shown, `Retry fetches the ${kind} again and the game draws its first frame`);
    await b.send('Fetch.disable');
    b.conn.listeners.splice(b.conn.listeners.indexOf(listener), 1);
  }
  // The bar counts the bytes as they come: on a slow line it is seen part way.
  await b.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 400e3, uploadThroughput: 100e3 });
  await b.send('Network.setCacheDisabled', { cacheDisabled: true });
  await b.goto(url);
  const seen = new Set();
  const end = Date.now() + 60000;
  for (let s = await b.eval(loadingState); !s.drawn && Date.now() < end; s = await b.eval(loadingState)) {
    if (s.bar > 0 && s.bar < 100) seen.add(Math.round(s.bar / 10));
    await sleep(30);
  }
  check(seen.size >= 3, `the bar moves on as the bytes come (seen in ${seen.size} different tenths)`);
  await b.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await b.send('Network.setCacheDisabled', { cacheDisabled: false });
  await b.send('Network.setBypassServiceWorker', { bypass: false });
}

const started = (b, ready, what) => b.waitFor(`window.bubbleRescue && bubbleRescue.firstFrameAt() && (${ready})`, 60000, what);

// 3. Installable, kept by its worker, and playable with the server gone.
async function checkInstallAndOffline(b, server) {
  await b.addInitScript(`(() => {
    if (new URLSearchParams(location.search).get('run') === 'level1') window.Module = { arguments: ['--level', '1', '--no-help-cards'] };
  })();`);
  await b.goto(server.url);
  await started(b, "bubbleRescue.report().scene === 'HomeScene'", 'the title screen');
  const worker = await b.waitFor(`navigator.serviceWorker.ready.then((r) => r.active && r.active.state === 'activated' &&
    caches.keys().then((k) => k.join(' ')))`, 30000, 'the service worker to take the page');
  check(/^bubble-rescue-[0-9a-f]{16}$/.test(worker), `the worker keeps the build in a cache named by its id (${worker})`);
  const { installabilityErrors } = await b.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0,
    `Chromium finds the page installable (${JSON.stringify(installabilityErrors.map((e) => e.errorId))})`);
  const manifest = await b.send('Page.getAppManifest');
  const parsed = JSON.parse(manifest.data || '{}');
  check(parsed.name === 'Bubble Rescue' && parsed.display === 'fullscreen' && parsed.orientation === 'portrait' &&
    parsed.icons.some((i) => i.purpose === 'maskable') && (manifest.errors || []).length === 0,
  `the manifest: "${parsed.name}", ${parsed.display}, ${parsed.orientation}, ${parsed.icons?.length} icons`);

  // Back on the title screen, where the game quits: the page goes back to where the player came from.
  const title = server.url + '?title';
  await b.goto(title);
  await started(b, "bubbleRescue.report().scene === 'HomeScene'", 'the title screen');
  await sleep(1000);
  await b.key('down', 'Shift', 'ShiftLeft', 16);
  await b.key('up', 'Shift', 'ShiftLeft', 16);
  const again = await b.send('Page.getNavigationHistory');
  const before = again.entries[again.currentIndex - 2]?.url;
  await b.send('Page.navigateToHistoryEntry', { entryId: again.entries[again.currentIndex - 1].id });
  const left = await b.waitFor(`location.href !== ${JSON.stringify(title)} && location.href`, 15000, 'the page to be left');
  check(left === before, `back on the title screen leaves the page for the one before it (${left})`);
  await b.goto(server.url);
  await started(b, "bubbleRescue.report().scene === 'HomeScene'", 'the title screen again');

  // Back: in the level map the browser's back leads to the title screen, as the back key does.
  await b.mouse('move', 240, 355);
  await b.mouse('down', 240, 355);
  await b.mouse('up', 240, 355);
  await b.waitFor("bubbleRescue.report().scene === 'LevelSelect' && bubbleRescue.report()", 15000, 'the level map after Play');
  await sleep(1500);  // the map builds itself first, and ignores the back key meanwhile
  const history = await b.send('Page.getNavigationHistory');
  await b.send('Page.navigateToHistoryEntry', { entryId: history.entries[history.currentIndex - 1].id });
  const home = await b.waitFor("bubbleRescue.report().scene === 'HomeScene' && location.href", 15000, 'the title screen after back');
  check(home === server.url, `the browser's back leaves the map for the title screen and stays on the page (${home})`);
  await server.close();
  await b.send('Network.enable');
  await b.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await b.goto(server.url + '?run=level1');
  await started(b, 'bubbleRescue.report().gameStarted', 'level 1 offline');
  await sleep(1500);
  const shot = await mouseShot(b, 240, 300);
  check(shot.after < shot.before, 'with the server down and the network off, level 1 starts and a tap shoots');
}

// 4. A new build served on the same address replaces the one the worker keeps.
async function checkUpdate(b) {
  const id = (sw) => sw.match(/^const BUILD = '([0-9a-f]+)';/m)[1];
  const next = mkdtempSync(join(tmpdir(), 'bubble-rescue-next-build-'));
  cpSync(pageDir, next, { recursive: true });
  const sw = readFileSync(join(next, 'sw.js'), 'utf8');
  const newId = id(sw).split('').reverse().join('');
  writeFileSync(join(next, 'sw.js'), sw.replace(/^const BUILD = .*$/m, `const BUILD = '${newId}';`));
  const html = readFileSync(join(next, 'index.html'), 'utf8');
  writeFileSync(join(next, 'index.html'), html.replace('<title>', '<meta name="next-build" content="yes">\n<title>'));
  for (const f of ['sw.js', 'index.html']) for (const z of ['.br', '.gz']) rmSync(join(next, f + z));
  const first = await servePage(pageDir, PORT);
  await b.goto(first.url);
  await b.waitFor("navigator.serviceWorker.ready.then((r) => r.active && r.active.state === 'activated')", 30000, 'the worker');
  await first.close();
  const second = await servePage(next, PORT);
  try {
    await b.goto(second.url);
    await started(b, 'true', 'the page of the new build');
    const fresh = await b.eval("!!document.querySelector('meta[name=next-build]')");
    // The browser's own look for a new worker, run now rather than on its schedule.
    await b.eval('navigator.serviceWorker.getRegistration().then((r) => r.update())');
    const caches = await b.waitFor(`caches.keys().then((k) => k.length === 1 && k[0] === 'bubble-rescue-${newId}' && k[0])`,
      30000, 'the new build to replace the old one in the cache');
    check(fresh && caches === `bubble-rescue-${newId}`, `a new build served is shown at once and replaces the cached one (${caches})`);
  } finally {
    await second.close();
    rmSync(next, { recursive: true, force: true });
  }
}

// 5. Full screen on a phone's first tap, never on a mouse click.
async function checkFullscreen(b, url) {
  await b.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const cases = [['mouse', false], ['touch', true]];
  for (const [kind, wanted] of cases) {
    await b.goto(url);
    await started(b, "bubbleRescue.report().scene === 'HomeScene'", 'the title screen');
    if (kind === 'mouse') {
      await b.mouse('move', 240, 700);
      await b.mouse('down', 240, 700);
      await b.mouse('up', 240, 700);
    } else {
      await b.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 240, y: 700 }] });
      await b.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    await sleep(1000);
    const full = await b.eval('!!document.fullscreenElement');
    check(full === wanted, `a first ${kind} tap ${wanted ? 'puts' : 'leaves'} the page ${wanted ? 'in' : 'out of'} full screen (${full})`);
    if (full) await b.eval('document.exitFullscreen()');
  }
  await b.send('Emulation.setTouchEmulationEnabled', { enabled: false });
}

const server = await servePage(pageDir, PORT);
let browser = null;
try {
  await checkServer(server.url);
  browser = await launch({ width: 480, height: 800 });
  await checkRetry(browser, server.url);
  await browser.close();
  browser = await launch({ width: 480, height: 800 });
  await checkFullscreen(browser, server.url);
  await checkInstallAndOffline(browser, server);
  await browser.close();
  browser = await launch({ width: 480, height: 800 });
  await checkUpdate(browser);
} catch (e) {
  console.log('FAIL ' + e.message);
  failures++;
} finally {
  if (failures && browser) console.log('page console:\n' + browser.console.join('\n'));
  if (browser) await browser.close();
  await server.close();
}
process.exit(failures ? 1 : 0);
