// Figures of the web page: its transfer size as scripts/web-serve.mjs sends it to a browser that
// takes Brotli, the time from navigation to the first drawn frame in headless Chromium (as it is,
// then cold on an emulated slow 4G phone with a 4x slower processor, then warm from the service
// worker on that same phone), and the script time per frame while aiming on the tallest level, at
// 480 x 800 and on a 390 x 844 phone at 3x density.
//
//   node --experimental-websocket tests/web/figures.mjs build-web/page [LEVEL]
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { launch, sleep } from './browser.mjs';
import { servePage } from '../../scripts/web-serve.mjs';

const pageDir = process.argv[2] || 'build-web/page';
const level = process.argv[3] || '120';
// Chromium's own "Slow 4G" preset (1.6 Mbit/s down at 90 %, 750 kbit/s up, 562.5 ms round trip).
const SLOW_4G = { offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };

const server = await servePage(pageDir, 8700 + Math.floor(Math.random() * 100));
let total = 0;
for (const name of readdirSync(pageDir).sort()) {
  if (/\.(gz|br)$/.test(name) || statSync(join(pageDir, name)).isDirectory()) continue;
  const res = await fetch(server.url + name, { headers: { 'Accept-Encoding': 'br, gzip' } });
  const sent = Number(res.headers.get('content-length'));
  total += sent;
  console.log(`${name.padEnd(34)} ${(statSync(join(pageDir, name)).size / 1e6).toFixed(3)} MB, sent ${(sent / 1e6).toFixed(3)} MB (${res.headers.get('content-encoding') || 'identity'})`);
}
console.log(`transfer as served (page and game, icons aside): ${(total / 1e6).toFixed(3)} MB`);
const firstFrame = (b) => b.waitFor('window.bubbleRescue && bubbleRescue.firstFrameAt()', 120000);
// Cold and warm on the throttled phone, each in a browser of its own with an empty profile.
for (let run = 0; run < 3; ++run) {
  const phone = await launch({ width: 390, height: 844, scale: 3 });
  try {
    await phone.send('Network.enable');
    await phone.send('Network.emulateNetworkConditions', SLOW_4G);
    await phone.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await phone.goto(server.url);
    const cold = await firstFrame(phone);
    await phone.waitFor("navigator.serviceWorker.ready.then((r) => r.active && r.active.state === 'activated')", 120000);
    await phone.goto(server.url + '?warm');
    const warm = await firstFrame(phone);
    console.log(`slow 4G, 4x slower processor: first drawn frame cold ${cold.toFixed(0)} ms, warm from the service worker ${warm.toFixed(0)} ms`);
  } finally {
    await phone.close();
  }
}

// Script time per frame while aiming on `level`, in a browser of the given size and density.
async function aiming(size) {
  const b = await launch(size);
  try {
    await b.addInitScript(`window.Module = { arguments: ['--level', '${level}', '--no-help-cards'] };`);
    await b.goto(server.url + '?aim');
    await b.waitFor('bubbleRescue.report().gameStarted', 60000);
    await sleep(4000);  // the opening pan
    const { w, h } = await b.eval('({ w: innerWidth, h: innerHeight })');
    const y = h / 2;
    await b.mouse('move', w / 2, y);
    await b.mouse('down', w / 2, y);
    const samples = [];
    const end = Date.now() + 5000;
    for (let t = 0; Date.now() < end; ++t) {
      await b.mouse('move', w / 2 + (w * 0.4) * Math.sin(t / 10), y);
      await sleep(16);
      if (t % 30 === 29) samples.push(await b.eval('bubbleRescue.scriptMsPerFrame()'));
    }
    const r = await b.eval('bubbleRescue.report()');
    console.log(`level ${r.level} (${r.bubbles} bubbles), aiming at ${size.width}x${size.height} and ${size.scale}x density: ` +
      `script per frame ${samples.map((v) => v.toFixed(2)).join(' ')} ms`);
  } finally {
    await b.close();
  }
}

const browser = await launch({ width: 480, height: 800 });
try {
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    await browser.goto(server.url + '?n=' + i);
    firsts.push(await firstFrame(browser));
  }
  console.log(`navigation to first drawn frame (no throttling): ${firsts.map((t) => t.toFixed(0)).join(', ')} ms`);
} finally {
  await browser.close();
}
try {
  await aiming({ width: 480, height: 800, scale: 1 });
  await aiming({ width: 390, height: 844, scale: 3, mobile: true });
} finally {
  await server.close();
}
