// The web page in headless Chromium: it opens on the title screen and its Play button answers, it
// draws level 1, a tap leaves one shot fewer, and a level won in the page is still open after a reload.
//
//   node --experimental-websocket tests/web/page_test.mjs PAGE_DIR
//
// Exits 77 (CTest's "skipped") with one line when Chromium, emscripten or the built page is missing.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, mouseShot, readPng, report, serve, skipUnlessPage, sleep } from './browser.mjs';

const pageDir = process.argv[2];
const here = new URL('.', import.meta.url).pathname;

skipUnlessPage(pageDir);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}



// Share of pixels in the board's band that are strongly coloured (bubbles, not the dark sea).
function boardColour(png) {
  let coloured = 0, all = 0;
  const top = Math.round(png.height * 0.07), bottom = Math.round(png.height * 0.35);
  for (let y = top; y < bottom; y += 2)
    for (let x = 0; x < png.width; x += 2) {
      const [r, g, bl] = png.pixel(x, y);
      if (Math.max(r, g, bl) - Math.min(r, g, bl) > 120) coloured++;
      all++;
    }
  return coloured / all;
}

const level = readFileSync(join(here, '../e2e/fixtures/won/Level1.xml'), 'utf8');
const server = await serve(pageDir);
const browser = await launch({ width: 480, height: 800 });
// The page's Module.arguments are its command line; ?run= picks them for this test: "level1" is
// `--level 1`, "fixture" adds a folder of levels whose level 1 the first shot wins.
await browser.addInitScript(`(() => {
  const run = new URLSearchParams(location.search).get('run');
  if (!run) return;
  window.Module = { arguments: run === 'level1' ? ['--level', '1'] : ['--levels', '/test-levels'], preRun: [] };
  window.Module.arguments.push('--no-help-cards');  // a shot, not the first-play help, is what is tested
  if (run.startsWith('fixture')) {
    if (run === 'fixture-level1') window.Module.arguments.push('--level', '1');
    window.Module.preRun.push(function () {
      Module.FS.mkdir('/test-levels');
      Module.FS.writeFile('/test-levels/Level1.xml', ${JSON.stringify(level)});
      Module.FS.writeFile('/test-levels/Level2.xml', ${JSON.stringify(level)});
    });
  }
})();`);
const open = async (run, ready, what) => {
  await browser.goto(server.url + (run ? '?run=' + run : ''));
  await browser.waitFor(`window.bubbleRescue && bubbleRescue.firstFrameAt() && (${ready})`, 60000, what);
};
try {
  // 1. The page as a player opens it: the title screen, whose Play button leads to the level map.
  await open('', "bubbleRescue.report().scene === 'HomeScene'", 'the title screen');
  await sleep(1000);
  const title = readPng(await browser.screenshot());
  check(title.width === 480 && title.height === 800, `the screenshot is the window (${title.width}x${title.height})`);
  await browser.mouse('move', 240, 355);
  await browser.mouse('down', 240, 355);
  await browser.mouse('up', 240, 355);
  const map = await browser.waitFor("bubbleRescue.report().scene === 'LevelSelect' && bubbleRescue.report()", 15000, 'the level map after Play');
  check(map.scene === 'LevelSelect', 'a tap on Play opens the level map');

  // 2. Level 1: the board is drawn and a tap shoots.
  await open('level1', 'bubbleRescue.report().gameStarted', 'level 1 to start');
  await sleep(1500);
  const png = await browser.screenshot();
  writeFileSync(join(process.env.TMPDIR || '/tmp', 'bubble-rescue-page.png'), png);
  const share = boardColour(readPng(png));
  // Level 1 is an open shape over five rows: about a fifth of the band; the empty sea has none.
  check(share > 0.1, `the board is drawn (${(share * 100).toFixed(0)}% of its band is bubble-coloured)`);
  const first = await report(browser);
  check(first.level === 1 && first.bubbles > 20, `level 1 with its bubbles (level ${first.level}, ${first.bubbles} bubbles)`);
  const s = await mouseShot(browser, 240, 300);
  check(s.after === s.before - 1, `a tap shoots: shots ${s.before} -> ${s.after}`);

  // 3. A level won in the page is still open after a reload.
  await open('fixture-level1', 'bubbleRescue.report().gameStarted', 'the fixture level');
  // As in step 2: the camera's pan first, and the shot count falls once by itself as the first
  // bubble is loaded; a count read before that would take the loading for the shot.
  await sleep(1500);
  const before = await report(browser);
  await mouseShot(browser, 240, 300);
  const won = await browser.waitFor(`(() => { const r = bubbleRescue.report(); return r.result === 'won' && r.coins > ${before.coins} && r; })()`,
    30000, 'the won level to pay its coins');
  check(won.stars > 0 && won.openLevels > before.openLevels,
    `the level is won with ${won.stars} star(s); open levels ${before.openLevels} -> ${won.openLevels}, coins ${before.coins} -> ${won.coins}`);
  // The stored copy must be the folder as it stands now, before the page goes away.
  const stored = await browser.waitFor(`new Promise((done) => {
    const req = indexedDB.open('bubble-rescue');
    req.onsuccess = () => {
      const get = req.result.transaction('files').objectStore('files').get('SaveData.txt');
      get.onsuccess = () => {
        const inMemory = new TextDecoder().decode(Module.FS.readFile('/persistent/SaveData.txt'));
        done(get.result && new TextDecoder().decode(get.result) === inMemory);
      };
      get.onerror = () => done(false);
    };
    req.onerror = () => done(false);
  })`, 10000, 'the save to reach IndexedDB');
  check(stored === true, 'the save in IndexedDB is the one in memory');

  await browser.reload();
  await browser.waitFor('window.bubbleRescue && bubbleRescue.firstFrameAt() && bubbleRescue.report().gameStarted', 60000, 'the page after the reload');
  const after = await report(browser);
  check(after.openLevels === won.openLevels, `after the reload the won level's successor is still open (${after.openLevels} open)`);
  check(after.coins === won.coins, `after the reload the coins are kept (${after.coins})`);
} catch (e) {
  console.log('FAIL ' + e.message);
  failures++;
} finally {
  if (failures) console.log('page console:\n' + browser.console.join('\n'));
  await browser.close();
  await server.close();
}
process.exit(failures ? 1 : 0);
