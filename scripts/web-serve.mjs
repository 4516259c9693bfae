// Serves the built page (build-web/page) on 127.0.0.1 only, the way a web host should serve it:
// each file's precompressed copy (.br, else .gz) when the browser accepts that encoding, the
// right Content-Type (a .wasm must be application/wasm, or the browser cannot compile it while
// it downloads), and cache headers: the files whose names carry their content's hash never change
// and are kept for a year; every other file is checked again on each visit, so a new build
// reaches the player at once (the service worker above all: it decides what is played offline).
//
//   node scripts/web-serve.mjs PAGE_DIR [PORT]     (scripts/web --serve runs it)
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];
// bubble-rescue.0123456789abcdef.wasm: sixteen hex digits of the file's own hash.
const CONTENT_NAMED = /\.[0-9a-f]{16}\.[a-z]+$/;

// The encodings the request accepts (q=0 refuses one; `*` stands for those not named).
export function acceptedEncodings(header) {
  const named = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    named.set(name, q ? Number(q.slice(2)) > 0 : true);
  }
  return ENCODINGS.map(([e]) => e).filter((e) => (named.has(e) ? named.get(e) : named.get('*') === true));
}

export function cacheControl(name) {
  return CONTENT_NAMED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache';
}

// The file below `root` that the request's path names, or null when it names none.
function fileFor(root, url) {
  let path;
  try { path = decodeURIComponent(new URL(url, 'http://page').pathname); } catch { return null; }
  if (path.includes('\0')) return null;
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  if (file !== root && !file.startsWith(root + sep)) return null;
  try { return statSync(file).isFile() ? file : null; } catch { return null; }
}

export function handler(pageDir) {
  const root = resolve(pageDir);
  return (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      return res.end();
    }
    const file = fileFor(root, req.url);
    if (!file) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' });
      return res.end('not found\n');
    }
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': cacheControl(file),
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    let body = file;
    for (const encoding of acceptedEncodings(req.headers['accept-encoding'])) {
      const suffix = ENCODINGS.find(([e]) => e === encoding)[1];
      if (existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = encoding;
        break;
      }
    }
    const st = statSync(body);
    headers.ETag = `"${st.size.toString(36)}-${Math.floor(st.mtimeMs).toString(36)}"`;
    if (req.headers['if-none-match'] === headers.ETag) {
      res.writeHead(304, headers);
      return res.end();
    }
    headers['Content-Length'] = st.size;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : readFileSync(body));
  };
}

// Resolves to { url, port, close } once listening on 127.0.0.1 (port 0: any free one).
export function servePage(pageDir, port = 0) {
  const server = createServer(handler(pageDir));
  return new Promise((done, fail) => {
    server.on('error', fail);
    server.listen(port, '127.0.0.1', () => {
      const p = server.address().port;
      done({
        url: `http://127.0.0.1:${p}/`, port: p,
        close: () => new Promise((r) => { server.close(r); server.closeAllConnections(); }),
      });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [pageDir, port = '8642'] = process.argv.slice(2);
  if (!pageDir || !existsSync(join(pageDir, 'index.html'))) {
    console.error(`web-serve: no built page in ${pageDir || '(no folder given)'}; scripts/web builds it`);
    process.exit(2);
  }
  servePage(pageDir, Number(port)).then(
    (s) => console.log(`web: serving ${s.url} (Ctrl-C stops)`),
    (e) => { console.error(`web-serve: cannot listen on 127.0.0.1:${port}: ${e.message}`); process.exit(1); });
}
