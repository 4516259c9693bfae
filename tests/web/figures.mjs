// Figures of the web page: its transfer size (gzipped), the time from navigation to the first drawn
// frame in headless Chromium, and the script time per frame while aiming on the tallest level.
//
//   node --experimental-websocket tests/web/figures.mjs build-web/page [LEVEL]
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve, sleep } from './browser.mjs';

const pageDir = process.argv[2] || 'build-web/page';
const level = process.argv[3] || '120';
let total = 0;
for (const name of readdirSync(pageDir).sort()) {
  const raw = readFileSync(join(pageDir, name));
  const gz = gzipSync(raw, { level: 9 }).length;
  total += gz;
  console.log(`${name.padEnd(22)} ${(raw.length / 1e6).toFixed(2)} MB, gzipped ${(gz / 1e6).toFixed(2)} MB`);
}
console.log(`transfer (gzipped, all files): ${(total / 1e6).toFixed(2)} MB`);

const server = await serve(pageDir);
const browser = await launch({ width: 480, height: 800 });
try {
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    await browser.goto(server.url + '?n=' + i);
    firsts.push(await browser.waitFor('window.bubbleRescue && bubbleRescue.firstFrameAt()', 60000));
  }
  console.log(`navigation to first drawn frame: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms`);

  await browser.addInitScript(`window.Module = { arguments: ['--level', '${level}'] };`);
  await browser.goto(server.url + '?aim');
  await browser.waitFor('bubbleRescue.report().gameStarted', 60000);
  await sleep(4000);  // the opening pan
  await browser.mouse('move', 240, 400);
  await browser.mouse('down', 240, 400);
  const samples = [];
  const end = Date.now() + 5000;
  for (let t = 0; Date.now() < end; ++t) {
    const x = 240 + 200 * Math.sin(t / 10);
    await browser.mouse('move', x, 400);
    await sleep(16);
    if (t % 30 === 29) samples.push(await browser.eval('bubbleRescue.scriptMsPerFrame()'));
  }
  const r = await browser.eval('bubbleRescue.report()');
  console.log(`level ${r.level} (${r.bubbles} bubbles), aiming: script per frame ${samples.map((v) => v.toFixed(2)).join(' ')} ms`);
} finally {
  await browser.close();
  await server.close();
}
