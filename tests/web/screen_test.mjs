// The page on a phone's screen in headless Chromium: held upright (390 x 844 at 3x, touch) the game
// fills the whole screen with no black band and a tap lands on the button shown under it; held
// sideways a hint asks to turn the phone; a desktop window of the same wide shape plays without the
// hint and without bars; a notch's safe area is kept clear of the game.
//
//   node --experimental-websocket tests/web/screen_test.mjs PAGE_DIR
//
// Exits 77 (CTest's "skipped") with one line when Chromium, emscripten or the built page is missing.
import { join } from 'node:path';
import { launch, readPng, report, serve, skipUnlessPage, sleep } from './browser.mjs';

const pageDir = process.argv[2];
// Its own port, so that other browser tests running at the same time keep theirs.
const PORT = 8743;

skipUnlessPage(pageDir);

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// A phone (touch, mobile viewport) or a desktop window (mouse) of the given CSS size.
async function device(b, { width, height, phone }) {
  await b.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: phone ? 3 : 1, mobile: phone,
    screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
  });
  await b.send('Emulation.setTouchEmulationEnabled', { enabled: phone, maxTouchPoints: 5 });
  await sleep(600);  // the page and SDL take the new size
}

async function tap(b, x, y) {
  await b.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await sleep(80);
  await b.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Share of near-black pixels in rows top..bottom (fractions of the height) of a screenshot.
function blackShare(png, top, bottom, left = 0, right = 1) {
  let black = 0, all = 0;
  for (let y = Math.floor(png.height * top); y < Math.floor(png.height * bottom); y += 2)
    for (let x = Math.floor(png.width * left); x < Math.floor(png.width * right); x += 2) {
      const [r, g, bl] = png.pixel(x, y);
      if (r + g + bl < 24) black++;
      all++;
    }
  return all ? black / all : 1;
}

const canvasBox = (b) => b.eval(`(() => { const c = document.getElementById('canvas').getBoundingClientRect();
  return { x: c.x, y: c.y, w: c.width, h: c.height }; })()`);
const hintShown = (b) => b.eval(`getComputedStyle(document.getElementById('rotate')).display !== 'none'`);

const server = await serve(pageDir, PORT);
const browser = await launch({ width: 390, height: 844, scale: 3 });
try {
  // 1. Upright on the phone: the game takes the whole screen.
  await device(browser, { width: 390, height: 844, phone: true });
  await browser.goto(server.url);
  await browser.waitFor("window.bubbleRescue && bubbleRescue.firstFrameAt() && bubbleRescue.report().scene === 'HomeScene'",
    60000, 'the title screen');
  await sleep(1500);
  const box = await canvasBox(browser);
  check(box.x === 0 && box.y === 0 && box.w === 390 && box.h === 844, `the canvas covers the screen (${JSON.stringify(box)})`);
  const pixels = await browser.eval(`[document.getElementById('canvas').width, document.getElementById('canvas').height]`);
  check(pixels[0] === 1170 && pixels[1] === 2532, `the canvas draws at the phone's pixels (${pixels.join('x')})`);
  const upright = readPng(await browser.screenshot());
  const top = blackShare(upright, 0, 0.08), bottom = blackShare(upright, 0.92, 1);
  check(top < 0.02 && bottom < 0.02,
    `no black band above or below the game (${(top * 100).toFixed(1)}% and ${(bottom * 100).toFixed(1)}% black)`);
  check(!(await hintShown(browser)), 'no rotate hint while the phone is upright');

  // 2. A tap lands on the button drawn under it: Play, where the title shows it on this screen.
  await tap(browser, 195, 482);
  const map = await browser.waitFor("bubbleRescue.report().scene === 'LevelSelect' && bubbleRescue.report()", 15000,
    'the level map after a tap on Play').catch(() => report(browser));
  check(map.scene === 'LevelSelect', `a tap where Play is drawn opens the level map (scene ${map.scene})`);

  // 3. Sideways: the hint covers the screen and asks to turn the phone.
  await device(browser, { width: 844, height: 390, phone: true });
  check(await hintShown(browser), 'a phone held sideways shows the rotate hint');
  const hint = await browser.eval(`(() => { const r = document.getElementById('rotate');
    const b = r.getBoundingClientRect(); return { w: b.width, h: b.height, text: r.textContent.trim(),
    onTop: r.contains(document.elementFromPoint(422, 195)) }; })()`);
  check(hint.w === 844 && hint.h === 390 && hint.onTop, `the hint lies over the whole screen (${hint.w}x${hint.h})`);
  check(/turn/i.test(hint.text), `the hint says what to do ("${hint.text}")`);
  await device(browser, { width: 390, height: 844, phone: true });
  check(!(await hintShown(browser)), 'turned upright again, the hint is gone');

  // 4. A desktop window of the wide shape: no hint, and the game fills it sideways.
  await device(browser, { width: 844, height: 390, phone: false });
  check(!(await hintShown(browser)), 'a wide desktop window shows no rotate hint');
  await sleep(800);
  const wide = readPng(await browser.screenshot());
  const left = blackShare(wide, 0.1, 0.9, 0, 0.08), right = blackShare(wide, 0.1, 0.9, 0.92, 1);
  check(left < 0.02 && right < 0.02,
    `no black bar beside the game in a wide window (${(left * 100).toFixed(1)}% and ${(right * 100).toFixed(1)}% black)`);

  // 5. A notch and a home bar: the game keeps out of the parts they hide.
  await device(browser, { width: 390, height: 844, phone: true });
  let insets = true;
  try {
    await browser.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  } catch (e) {
    insets = false;
    console.log(`note: this Chromium cannot emulate safe areas (${e.message})`);
  }
  if (insets) {
    await sleep(600);
    const safe = await canvasBox(browser);
    check(safe.y === 47 && safe.h === 844 - 47 - 34 && safe.w === 390,
      `the canvas keeps to the safe area (${JSON.stringify(safe)})`);
  }
} catch (e) {
  console.log('FAIL ' + e.message);
  failures++;
} finally {
  if (failures) console.log('page console:\n' + browser.console.join('\n'));
  await browser.close();
  await server.close();
}
process.exit(failures ? 1 : 0);
