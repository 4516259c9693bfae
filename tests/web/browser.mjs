// Headless Chromium driven over the DevTools protocol with Node's own WebSocket (no npm package),
// a static file server on 127.0.0.1, and a PNG reader for screenshots.
import { execFileSync, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { inflateSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
};

// Why the built page in `pageDir` cannot be tested here (no emscripten, no Chromium, no page, a
// Node without WebSocket), or null when it can. The page's code is named by its content.
export function missingPage(pageDir) {
  const has = (program) => {
    try { execFileSync('sh', ['-c', `command -v ${program}`], { stdio: 'ignore' }); return true; } catch { return false; }
  };
  if (!has('emcc')) return 'no emscripten (emcc)';
  if (!has('chromium')) return 'no chromium';
  if (!pageDir || !existsSync(join(pageDir, 'index.html')) || !readdirSync(pageDir).some((f) => f.endsWith('.wasm')))
    return `no built page in ${pageDir} (scripts/web builds it)`;
  if (typeof WebSocket === 'undefined') return 'this node has no WebSocket';
  return null;
}

// Exits 77 (CTest's "skipped") with one line when the page cannot be tested here.
export function skipUnlessPage(pageDir) {
  const why = missingPage(pageDir);
  if (!why) return;
  console.log(`skipped: ${why}`);
  process.exit(77);
}

// The game's report (what the command line's --report writes), read from the running page.
export const report = (b) => b.eval('bubbleRescue.report()');

// Presses and releases the mouse at once at (x, y), as a quick tap does (both usually land in one
// frame), until the shot count falls: presses during the camera's opening pan only hurry it.
// Resolves to the shot counts before and after.
export async function mouseShot(b, x, y) {
  const before = (await report(b)).shotsLeft;
  for (let attempt = 0; attempt < 20; ++attempt) {
    await b.mouse('move', x, y);
    await b.mouse('down', x, y);
    await b.mouse('up', x, y);
    const end = Date.now() + 800;
    while (Date.now() < end) {
      const r = await report(b);
      if (r.shotsLeft < before) return { before, after: r.shotsLeft };
      await sleep(50);
    }
  }
  return { before, after: (await report(b)).shotsLeft };
}

// Serves `root` on 127.0.0.1 at `port` (0: any free one); resolves to { url, close }.
export function serve(root, port = 0) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    try {
      if (!file.startsWith(root) || !statSync(file).isFile()) throw new Error('not a file');
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(readFileSync(file));
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((r) => server.close(r)),
    }));
  });
}

// Starts Chromium headless; resolves to a Browser with one page. `mobile` lays the page out as a
// phone's browser does (its viewport and density); `autoplay: false` keeps the browser's own rule
// that sound may start only after a gesture.
export async function launch({ width = 480, height = 800, scale = 1, mobile = false, autoplay = true, chromium = 'chromium' } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'bubble-rescue-chromium-'));
  const proc = spawn(chromium, [
    '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
    '--disable-gpu', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    ...(autoplay ? ['--autoplay-policy=no-user-gesture-required'] : []), '--mute-audio',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${width},${height}`,
    `--force-device-scale-factor=${scale}`, 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  const wsUrl = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not start: ' + text.slice(-400))), 30000);
    proc.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', (code) => reject(new Error(`Chromium exited (${code}): ${text.slice(-400)}`)));
  });
  const browser = new Browser(proc, profile, await Connection.open(wsUrl));
  await browser.openPage(width, height, scale, mobile);
  return browser;
}

class Connection {
  static open(url) {
    const ws = new WebSocket(url);
    return new Promise((resolve, reject) => {
      ws.onopen = () => resolve(new Connection(ws));
      ws.onerror = () => reject(new Error('cannot reach Chromium at ' + url));
    });
  }
  constructor(ws) {
    this.ws = ws;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    // A browser that goes away answers nothing more: what waits for an answer fails instead.
    ws.onclose = () => {
      for (const { reject } of this.pending.values()) reject(new Error('Chromium closed the connection'));
      this.pending.clear();
    };
    ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(msg.error.message));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    };
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  close() { this.ws.close(); }
}

class Browser {
  constructor(proc, profile, conn) {
    this.proc = proc;
    this.profile = profile;
    this.conn = conn;
    this.console = [];
    this.loadWaiters = [];
    conn.listeners.push((m) => {
      if (m.sessionId !== this.session) return;
      if (m.method === 'Runtime.consoleAPICalled')
        this.console.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      if (m.method === 'Runtime.exceptionThrown')
        this.console.push('exception: ' + (m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text));
      if (m.method === 'Page.loadEventFired') this.loadWaiters.splice(0).forEach((r) => r());
    });
  }
  async openPage(width, height, scale, mobile) {
    const { targetId } = await this.conn.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.conn.send('Target.attachToTarget', { targetId, flatten: true });
    this.session = sessionId;
    this.target = targetId;
    this.metrics = [width, height, scale, mobile];
    await this.send('Page.enable');
    await this.send('Runtime.enable');
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile });
  }
  send(method, params) { return this.conn.send(method, params, this.session); }

  // Another tab of the same browser, so of the same site storage; closeTab() ends it alone.
  async openTab() {
    const tab = new Browser(this.proc, this.profile, this.conn);
    await tab.openPage(...this.metrics);
    return tab;
  }
  closeTab() { return this.conn.send('Target.closeTarget', { targetId: this.target }); }

  // Runs before the page's own scripts on every load of this page (reloads included).
  addInitScript(source) { return this.send('Page.addScriptToEvaluateOnNewDocument', { source }); }
  async goto(url) {
    const loaded = new Promise((r) => this.loadWaiters.push(r));
    await this.send('Page.navigate', { url });
    await loaded;
  }
  async reload() {
    const loaded = new Promise((r) => this.loadWaiters.push(r));
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }
  // Polls `expression` until it is truthy; returns its value.
  async waitFor(expression, timeoutMs = 30000, what = expression) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      let v;
      try { v = await this.eval(expression); } catch { v = undefined; }
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}\nconsole:\n${this.console.join('\n')}`);
      await sleep(50);
    }
  }
  // SDL takes a press's position from the last move, so each press and release follows a move.
  async mouse(type, x, y) {
    const kinds = { move: 'mouseMoved', down: 'mousePressed', up: 'mouseReleased' };
    await this.send('Input.dispatchMouseEvent', {
      type: kinds[type], x, y, button: type === 'move' ? 'none' : 'left', buttons: type === 'down' ? 1 : 0, clickCount: 1,
    });
  }
  // A touch screen's event: type 'start', 'move', 'end' or 'cancel'; points [{ x, y, id }] are the
  // fingers still down afterwards (none after the last one's end or cancel).
  async touch(type, points = []) {
    const kinds = { start: 'touchStart', move: 'touchMove', end: 'touchEnd', cancel: 'touchCancel' };
    await this.send('Input.dispatchTouchEvent', { type: kinds[type], touchPoints: points });
  }
  async key(type, key, code, keyCode) {
    await this.send('Input.dispatchKeyEvent', { type: type === 'down' ? 'keyDown' : 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
  }
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
  // Chromium may exit before it answers Browser.close, or not exit at all under load: it gets five
  // seconds, then it is killed.
  async close() {
    const proc = this.proc;
    const exited = new Promise((r) => (proc.exitCode !== null || proc.signalCode !== null ? r() : proc.on('exit', r)));
    const kill = setTimeout(() => proc.kill('SIGKILL'), 5000);
    try { await Promise.race([this.conn.send('Browser.close'), exited]); } catch { /* already gone */ }
    this.conn.close();
    await exited;
    clearTimeout(kill);
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Decodes an 8-bit RGB or RGBA PNG (what Chromium writes) into { width, height, pixel(x, y) }.
export function readPng(buf) {
  let pos = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG layout');
      colorType = body[9];
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const bpp = colorType === 6 ? 4 : colorType === 2 ? 3 : 0;
  if (!bpp) throw new Error('unexpected PNG colour type ' + colorType);
  const raw = inflateSync(Buffer.concat(idat)), stride = width * bpp, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? out[y * stride + i - bpp] : 0, b = y ? out[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y ? out[(y - 1) * stride + i - bpp] : 0;
      let v = line[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + i] = v & 255;
    }
  }
  return { width, height, pixel: (x, y) => { const o = y * stride + x * bpp; return [out[o], out[o + 1], out[o + 2]]; } };
}
