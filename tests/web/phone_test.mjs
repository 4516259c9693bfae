// The web page as a phone plays it: a 390 x 844 screen at three pixels per point, touch events
// only (never a mouse event), and the browser's own rule that sound starts only after a gesture.
// A touch on Play starts the sound and opens the level map, a swipe moves the map, level 1 opens
// from it, a touch shot leaves one shot fewer with the sound running (and starts the sound again
// after the phone stopped it), and a touch the system cancels mid-aim fires nothing.
//
//   node --experimental-websocket tests/web/phone_test.mjs PAGE_DIR
//
// Exits 77 (CTest's "skipped") with one line when Chromium, emscripten or the built page is missing.
// Other flows on the phone import openPhone and the touch helpers from here; run as a program, the
// file plays the flows listed at its end.
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, missingPage, readPng, report, serve, sleep } from './browser.mjs';

export const PHONE = { width: 390, height: 844, scale: 3 };
// This test's own server port, so that browser tests running at once never share an origin.
export const PORT = 8737;

// Why the page cannot be tested here, or null when it can.
export const missing = missingPage;

// Makes the browser's current page the phone: its screen, density and a touch screen.
export async function emulatePhone(browser) {
  await browser.send('Emulation.setDeviceMetricsOverride', {
    width: PHONE.width, height: PHONE.height, deviceScaleFactor: PHONE.scale, mobile: true,
  });
  await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}

// Chromium emulating the phone, without the autoplay switch the desktop page test runs with. On
// the page `?run=level1` starts the game on level 1 (`--level 1`).
export async function openPhone() {
  const browser = await launch({ ...PHONE, mobile: true, autoplay: false });
  await emulatePhone(browser);
  await browser.addInitScript(`(() => {
    const run = new URLSearchParams(location.search).get('run');
    // The first-play help cards are left out: these flows are about touch and sound.
    window.Module = { arguments: run === 'level1' ? ['--level', '1', '--no-help-cards'] : ['--no-help-cards'] };
  })();`);
  return browser;
}

// Opens the page and waits for its first frame and `ready` (an expression on the page).
export async function openPage(browser, url, ready, what) {
  await browser.goto(url);
  return browser.waitFor(`window.bubbleRescue && bubbleRescue.firstFrameAt() && (${ready})`, 60000, what);
}

// Buttons the title and the map keep near a tall screen's foot, where this phone shows them.
export const ON_PHONE = { play: { x: 195, y: 482 }, levelOne: { x: 258, y: 793 } };

// Where a point of the game's 480 x 800 design lies on the page, for what the game keeps centred
// on a taller screen (the play field, dialogs).
export async function gamePoint(browser, x, y) {
  const { w, h } = await browser.eval('({ w: innerWidth, h: innerHeight })');
  const scale = Math.min(w / 480, h / 800);
  return { x: (w - 480 * scale) / 2 + x * scale, y: (h - 800 * scale) / 2 + y * scale };
}

export async function tap(browser, p) {
  await browser.touch('start', [{ x: p.x, y: p.y, id: 1 }]);
  await browser.touch('end');
}

// A finger put down at `from`, drawn to `to` in `steps` moves, then lifted (or, with cancel, taken
// away by the system: an edge swipe, the notification shade).
export async function drag(browser, from, to, { steps = 10, cancel = false } = {}) {
  await browser.touch('start', [{ x: from.x, y: from.y, id: 1 }]);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await browser.touch('move', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }]);
    await sleep(16);
  }
  await browser.touch(cancel ? 'cancel' : 'end');
}

export { report };
// The state of the page's audio context ("suspended", "running", ...), or "none" before the game
// has opened its sound.
export const audioState = (browser) =>
  browser.eval("(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'");

// Taps at p until the shot count falls, at most `attempts` times: taps during the camera's opening
// pan only hurry it. Returns the counts before and after, and the taps it took.
export async function touchShot(browser, p, attempts = 20) {
  const before = (await report(browser)).shotsLeft;
  for (let taps = 1; taps <= attempts; ++taps) {
    await tap(browser, p);
    const end = Date.now() + 800;
    while (Date.now() < end) {
      const r = await report(browser);
      if (r.shotsLeft < before) return { before, after: r.shotsLeft, taps };
      await sleep(50);
    }
  }
  return { before, after: (await report(browser)).shotsLeft, taps: attempts };
}

// Share of pixels that differ clearly between two screenshots of the same size.
function changedShare(a, b) {
  let changed = 0, all = 0;
  for (let y = 0; y < a.height; y += 3)
    for (let x = 0; x < a.width; x += 3) {
      const p = a.pixel(x, y), q = b.pixel(x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60) changed++;
      all++;
    }
  return changed / all;
}

// Title -> Play -> the level map, swiped away and back -> level 1 and its Play -> a touch shot, all
// by touch: the sound runs, and starts again on the next touch after the phone stopped it.
async function touchPlaysWithSound(browser, url, check) {
  await openPage(browser, url, "bubbleRescue.report().scene === 'HomeScene'", 'the title screen');
  await sleep(1000);
  check(await audioState(browser) === 'suspended',
    `before any gesture the sound waits for one, as the browser's rule says (${await audioState(browser)})`);
  await tap(browser, ON_PHONE.play);
  const map = await browser.waitFor("bubbleRescue.report().scene === 'LevelSelect' && bubbleRescue.report()", 15000,
    'the level map after a touch on Play');
  check(map.scene === 'LevelSelect', 'a touch on Play opens the level map');
  const running = () => browser.waitFor(`(async () => {
    for (let i = 0; i < 40; ++i) {
      if (Module.SDL2.audioContext.state === 'running') break;
      await new Promise((r) => setTimeout(r, 50));
    }
    return Module.SDL2.audioContext.state;
  })()`, 5000, 'the audio context');
  const state = await running();
  check(state === 'running', `after the touch on Play the sound runs (${state})`);

  // The map opens on level 1 at its foot; a finger drawn down the screen carries it up the chapters.
  await sleep(1500);
  const still = readPng(await browser.screenshot());
  await sleep(500);
  const idle = changedShare(still, readPng(await browser.screenshot()));
  await drag(browser, await gamePoint(browser, 240, 250), await gamePoint(browser, 240, 650));
  await sleep(1500);
  const moved = changedShare(still, readPng(await browser.screenshot()));
  check(moved > 0.3 && moved > 4 * idle,
    `a swipe moves the map (${(moved * 100).toFixed(0)}% of the picture changed, ${(idle * 100).toFixed(0)}% without it)`);

  // Back to the foot (the map stops there), then level 1's button and its dialog's Play.
  for (let i = 0; i < 2; ++i) await drag(browser, await gamePoint(browser, 240, 650), await gamePoint(browser, 240, 150));
  await sleep(2000);
  await tap(browser, ON_PHONE.levelOne);
  const dialog = await browser.waitFor('bubbleRescue.report().dialogLevel', 5000, "level 1's dialog");
  check(dialog === 1, `a touch on level 1 opens its dialog (level ${dialog})`);
  await sleep(800);
  await tap(browser, await gamePoint(browser, 240, 529));
  const game = await browser.waitFor("(() => { const r = bubbleRescue.report(); return r.gameStarted && r; })()", 20000,
    'level 1 after the dialog');
  check(game.scene.startsWith('GameScene') && game.level === 1,
    `the dialog's Play opens level 1 (${game.scene}, level ${game.level})`);
  await sleep(1500);

  const aim = await gamePoint(browser, 240, 300);
  const shot = await touchShot(browser, aim);
  check(shot.after === shot.before - 1, `a touch shoots: shots ${shot.before} -> ${shot.after}`);
  check(await running() === 'running', 'after the touch shot the sound runs');
  await browser.eval('Module.SDL2.audioContext.suspend()');
  check(await audioState(browser) === 'suspended', 'the phone stops the sound (as a call coming in does)');
  await sleep(2000);
  await touchShot(browser, aim);
  const again = await running();
  check(again === 'running', `the next touch starts it again (${again})`);
}

// Aiming, then the system takes the touch away: no shot, and the next touch still shoots.
async function aCancelledTouchFiresNothing(browser, url, check) {
  await openPage(browser, url + '?run=level1', 'bubbleRescue.report().gameStarted', 'level 1 to start');
  await sleep(1500);
  const aim = await gamePoint(browser, 240, 300);
  const first = await touchShot(browser, aim);
  check(first.after === first.before - 1, `the game takes touch shots (shots ${first.before} -> ${first.after})`);
  await sleep(2000);  // the shot lands and the next bubble comes up

  const before = (await report(browser)).shotsLeft;
  await drag(browser, aim, await gamePoint(browser, 150, 320), { cancel: true });
  await sleep(1500);
  const after = (await report(browser)).shotsLeft;
  check(after === before, `a touch cancelled mid-aim fires nothing (shots ${before} -> ${after})`);
  const next = await touchShot(browser, aim, 1);
  check(next.after === next.before - 1, `the next touch shoots at once (shots ${next.before} -> ${next.after})`);
}

// Each flow gets the browser, the page's address and the check function; add flows here.
export const flows = [
  ['a touch plays with sound', touchPlaysWithSound],
  ['a cancelled touch fires nothing', aCancelledTouchFiresNothing],
];

async function main() {
  const pageDir = process.argv[2];
  const why = missing(pageDir);
  if (why) {
    console.log(`skipped: ${why}`);
    process.exit(77);
  }
  let failures = 0;
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failures++;
  };
  const server = await serve(pageDir, PORT);
  for (const [name, flow] of flows) {
    console.log(`# ${name}`);
    const browser = await openPhone();
    try {
      await flow(browser, server.url, check);
    } catch (e) {
      check(false, e.message);
    } finally {
      if (failures) console.log('page console:\n' + browser.console.join('\n'));
      await browser.close();
    }
  }
  await server.close();
  process.exit(failures ? 1 : 0);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) await main();
