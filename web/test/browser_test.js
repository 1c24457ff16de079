// SPDX-License-Identifier: MIT
// Browser only: plays the game's page in Debian's headless chromium and
// holds it against the native game. The site is served from 127.0.0.1 by
// this script alone. Each case runs in tabs of its own of one browser, so
// that any case runs alone (node --test-name-pattern=WORDS browser_test.js
// ...) and a failure in one hides none of the others.
//
// usage: node browser_test.js SITE_DIR NATIVE_REPLAY WORK_DIR
// Prints one line per check and the figures; exits 1 when a check fails.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const puppeteer = require('puppeteer-core');
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { sendFile } = require('./static_site');

const [site, nativeReplay, work] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !nativeReplay || !work) {
  console.error('usage: node browser_test.js SITE_DIR NATIVE_REPLAY WORK_DIR');
  process.exit(2);
}
const root = path.resolve(__dirname, '../..');
const ENDING = 'tests/endings/ending_tasteful.txt';

// The checks of the case under way: each printed, and the case fails at its
// end, once the rest of them have run, if one did.
let failed = [];
function check(ok, what, detail) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what + (detail ? ' (' + detail + ')' : ''));
  if (!ok) failed.push(what);
}

// The native driver in a resource directory of the shipped data (or of the
// level given): its trace and the pictures its script saves.
function native(name, script, args = [], level = null) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  // The page's data holds the pack of levels, so the native game's does too.
  for (const sub of ['sprites', 'soundtrack', 'fonts', 'levels', 'map.txt']) {
    if (sub === 'map.txt' && level !== null) fs.writeFileSync(path.join(dir, sub), level);
    else fs.symlinkSync(path.join(root, 'data', sub), path.join(dir, sub));
  }
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const trace = execFileSync(nativeReplay, [...args, 'script.txt'], { cwd: dir }).toString();
  return { dir, trace };
}

// Pixels that differ between two pictures (ImageMagick's count).
function differingPixels(a, b) {
  try {
    execFileSync('compare', ['-metric', 'AE', a, b, 'null:'], { stdio: ['ignore', 'ignore', 'pipe'] });
    return 0;
  } catch (error) {
    return Number(String(error.stderr).trim()) || String(error.stderr).trim();
  }
}

// A picture file's pixels, as ImageMagick reads them: RGB, row by row.
function rgbOf(file) {
  const [width, height] = execFileSync('identify', ['-format', '%w %h', file]).toString().split(' ').map(Number);
  return { width, height, data: execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 256 * MB }) };
}

// The game's picture `game` as a screenshot `shot` shows it in `box` (device
// pixels, its corner where the browser would put it). The picture may lie up
// to a device pixel either way of that corner; at the best such place, each
// device pixel must have the colour of the game pixels it covers: that of
// its one game pixel, or across an edge a blend of the two (or four) there,
// nothing outside them; on its outer edge, which may fall inside a device
// pixel, it may blend with the page's black too. Counts the device pixels
// that do not.
function pictureOffScreen(shot, game, box) {
  const sx = game.width / box.width, sy = game.height / box.height;
  // The first and last game pixel under device pixel `d`.
  const under = (d, origin, scale, count) => {
    const first = Math.floor((d - origin) * scale), last = Math.floor((d + 1 - origin) * scale - 1e-9);
    return [Math.max(first, 0), Math.min(last, count - 1)];
  };
  const at = (dx, dy) => {
    const x0 = Math.round(box.x) + dx, y0 = Math.round(box.y) + dy;
    let compared = 0, off = 0, first = null;
    for (let y = Math.max(0, y0); y < Math.min(shot.height, y0 + box.height); y++) {
      const [gy0, gy1] = under(y, y0, sy, game.height);
      for (let x = Math.max(0, x0); x < Math.min(shot.width, x0 + box.width); x++) {
        const [gx0, gx1] = under(x, x0, sx, game.width);
        const rim = x === x0 || y === y0 || x === x0 + box.width - 1 || y === y0 + box.height - 1;
        compared += 1;
        const s = 3 * (y * shot.width + x);
        let bad = false;
        for (let c = 0; c < 3 && !bad; c++) {
          let low = 255, high = 0;
          for (let gy = gy0; gy <= gy1; gy++)
            for (let gx = gx0; gx <= gx1; gx++) {
              const v = game.data[3 * (gy * game.width + gx) + c];
              low = Math.min(low, v);
              high = Math.max(high, v);
            }
          bad = shot.data[s + c] < (rim ? 0 : low - 8) || shot.data[s + c] > high + 8;
        }
        if (bad) {
          off += 1;
          if (first === null) first = x + ',' + y;
        }
      }
    }
    return { compared, off, first, shift: dx + ',' + dy };
  };
  let best = null;
  for (const dy of [0, -1, 1])
    for (const dx of [0, -1, 1]) {
      if (best !== null && best.off === 0) return best;
      const found = at(dx, dy);
      if (best === null || found.off < best.off) best = found;
    }
  return best;
}

async function canvasPicture(page, file) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  fs.writeFileSync(file, Buffer.from(url.split(',')[1], 'base64'));
  return file;
}

// Replay scripts the tests make, served under /gen/ to any origin that asks
// (Access-Control-Allow-Origin: *), as a careless host would.
const generated = new Map();
const MB = 1024 * 1024;
// Requests left unanswered, ended when the test is done.
const waiting = [];

// The site as a static host serves it; under /missing-data/ the packed data
// is gone, under /damaged-data/ it arrives changed, and /tests/ serves the
// repository's replay scripts. Besides:
// /huge.txt says it is 300 MB, /endless.txt sends 3 MB without saying,
// /slow.txt never answers.
function serve() {
  const server = http.createServer((request, response) => {
    let url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let base = site;
    if (url.startsWith('/gen/')) {
      const text = generated.get(url);
      response.writeHead(text === undefined ? 404 : 200,
                         { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
      response.end(text === undefined ? 'not found' : text);
      return;
    }
    if (url === '/huge.txt') {
      response.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': String(300 * MB) });
      response.write('frames 1\n');
      waiting.push(response);
      return;
    }
    if (url === '/endless.txt') {
      response.writeHead(200, { 'Content-Type': 'text/plain' });
      const line = Buffer.from('frames 1\n'.repeat(7282));
      for (let sent = 0; sent < 3 * MB; sent += line.length) response.write(line);
      response.end();
      return;
    }
    if (url === '/slow.txt') {
      waiting.push(response);
      return;
    }
    if (url.startsWith('/tests/')) {
      base = root;
    } else if (url.startsWith('/missing-data/')) {
      url = url.slice('/missing-data'.length);
      if (url.endsWith('.data')) url = '/nothing-here';
    } else if (url === '/damaged-data/orvellin.data') {
      // The right length, a few bytes in the middle of it changed.
      const bytes = fs.readFileSync(path.join(site, 'orvellin.data'));
      for (let i = 0; i < 16; i++) bytes[(bytes.length >> 1) + i] ^= 0x5a;
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length });
      response.end(bytes);
      return;
    } else if (url.startsWith('/damaged-data/')) {
      url = url.slice('/damaged-data'.length);
    }
    sendFile(base, url, response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The page's red line once it has one.
async function errorLine(page) {
  await page.waitForFunction(() => window.orvellin.error !== null, { timeout: 30000 });
  return page.$eval('#status', (status) => status.className + ': ' + status.textContent);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// A short replay, and one of a name meant to mislead, for several cases.
generated.set('/gen/short.txt', 'frames 3\n');
const misleading = '/gen/\u202eyour-session-expired-call-0800-000-' + 'x'.repeat(300) + '.txt';
generated.set(misleading, 'frames 1\n');

// Shared by every case: the site's server, the browser, and a tab of its own
// on the site that turns texts into level links' codes (level-link.js).
let server = null, origin = null, browser = null, coder = null, other = null;
const figures = { fits: [] };
before(async () => {
  fs.mkdirSync(work, { recursive: true });
  server = await serve();
  origin = 'http://127.0.0.1:' + server.address().port;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--window-size=1000,720'],
    defaultViewport: { width: 1000, height: 720 },
  });
  coder = await browser.newPage();
  await coder.goto(origin + '/LICENSE.txt');
  await coder.addScriptTag({ url: origin + '/level-link.js' });
});
after(async () => {
  for (const response of waiting) response.destroy();
  if (browser) await browser.close();
  if (server) server.close();
  if (other) other.close();
  if (figures.fits.length) console.log('figure: fits: ' + figures.fits.join('; '));
  if (figures.titleMs !== undefined)
    console.log('figure: navigation to title frame ' + Math.round(figures.titleMs) + ' ms, of which ' +
                Math.round(figures.runtimeMs) + ' ms until the module was compiled and the data loaded');
});
const code = (text) => coder.evaluate((t) => LevelLink.encode(t), text);

// The tabs the case under way opened, closed when it ends, and what their
// Content-Security-Policy stopped.
let opened = [];
let violations = [];
// A new tab, in front, that prints its script errors and notes what its
// Content-Security-Policy stops, on every load.
async function newPage(viewport) {
  const page = await browser.newPage();
  opened.push(page);
  page.on('pageerror', (error) => console.log('page error: ' + error.message));
  await page.evaluateOnNewDocument(() => {
    window.cspViolations = [];
    document.addEventListener('securitypolicyviolation',
                              (event) => window.cspViolations.push(event.violatedDirective + ' ' + event.blockedURI));
  });
  if (viewport) await page.setViewport(viewport);
  return page;
}
// What a tab's policy stopped since its last load, noted before it goes on.
async function noteViolations(page) {
  violations.push(...await page.evaluate(() => window.cspViolations));
}
function checkPolicy() {
  check(violations.length === 0, 'nothing the page does breaks its Content-Security-Policy', violations.join(', '));
}
function pageTest(name, body) {
  test(name, async () => {
    failed = [];
    violations = [];
    opened = [];
    try {
      await body();
    } finally {
      for (const page of opened) if (!page.isClosed()) await page.close();
    }
    assert.deepStrictEqual(failed, [], 'checks failed');
  });
}
// The game's page at `address`, once its title frame is drawn.
async function gamePage(address = '/index.html', viewport = null) {
  const page = await newPage(viewport);
  await page.goto(origin + address);
  await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
  return page;
}
// The native game's title picture, made once.
let nativeTitleDir = null;
function nativeTitle() {
  if (nativeTitleDir === null) nativeTitleDir = native('title', 'frames 1\nshot title.png\n').dir;
  return path.join(nativeTitleDir, 'title.png');
}
// A still screen rests: no game frames, no refreshes asked for, until
// something happens that the game may see.
async function rests(page) {
  const resting = await page.waitForFunction(() => Module._orvellin_resting() === 1, { timeout: 5000 })
    .then(() => true, () => false);
  const frames = await page.evaluate(() => Module._orvellin_frames());
  await sleep(500);
  return resting && frames === await page.evaluate(() => Module._orvellin_frames());
}

pageTest('the title frame: drawn with the native pixels, scaled without smoothing, and resting', async () => {
  const page = await newPage();
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => window.orvellin.firstFrameMs !== null || window.orvellin.error !== null,
                             { timeout: 30000 });
  figures.titleMs = await page.evaluate(() => window.orvellin.firstFrameMs);
  figures.runtimeMs = await page.evaluate(() => window.orvellin.runtimeMs);
  check(figures.titleMs !== null, 'the title frame is drawn', 'after ' + Math.round(figures.titleMs) + ' ms');
  const titleDiff = differingPixels(nativeTitle(), await canvasPicture(page, path.join(work, 'page-title.png')));
  check(titleDiff === 0, 'the title frame has the native pixels', titleDiff + ' differ');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).imageRendering) === 'pixelated',
        'the canvas scales without smoothing');
  check(await rests(page), 'the still title rests');
  await noteViolations(page);
  checkPolicy();
});

pageTest('keys and sound: a key starts the game and its music, which a hidden page stops; standing still it coasts, ' +
         'paused it rests, and the keys that would scroll do not', async () => {
  const page = await gamePage();
  // Headless chromium lets sound start without a gesture whatever the
  // flag says, so the state before the key is only reported.
  console.log('note: the audio context before the first key: ' +
              await page.evaluate(() => window.orvellin.audioState()));
  await page.evaluate(() => {
    window.scrolled = [];
    window.addEventListener('keydown', (event) => window.scrolled.push(event.key + ':' + event.defaultPrevented));
  });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => Module._orvellin_screen() === 1, { timeout: 5000 });
  check(true, 'a key leaves the title screen');
  await page.waitForFunction(() => window.orvellin.audioState() === 'running', { timeout: 5000 })
    .then(() => check(true, 'the audio context runs after the first key'),
          () => check(false, 'the audio context runs after the first key', page.evaluate(() => window.orvellin.audioState())));
  // Standing still, the picture changes only with the sprites' slow
  // animations: the game runs on a timer in place of the refreshes, at its
  // own rate, and a key brings the refreshes back at once.
  const coasts = await page.waitForFunction(() => Module._orvellin_coasting() === 1, { timeout: 5000 })
    .then(() => true, () => false);
  const clock = () => page.evaluate(() => [Module._orvellin_frames(), performance.now()]);
  const [framesThen, msThen] = await clock();
  await sleep(2000);
  const [framesNow, msNow] = await clock();
  const rate = 1000 * (framesNow - framesThen) / (msNow - msThen);
  check(coasts && rate > 45 && rate < 75, 'standing still, the game runs on a timer at its own rate',
        (coasts ? '' : 'never on the timer; ') + rate.toFixed(1) + ' frames a second');
  const before = await page.evaluate(() => Module._orvellin_knight_x());
  await page.keyboard.down('d');
  check(await page.evaluate(() => Module._orvellin_coasting()) === 0, 'a key brings the refreshes back');
  await sleep(1000);
  await page.keyboard.up('d');
  const after = await page.evaluate(() => Module._orvellin_knight_x());
  check(after > before, 'holding D for a second walks the knight right', before + ' -> ' + after);
  await page.keyboard.press('p');
  await page.waitForFunction(() => Module._orvellin_screen() === 2, { timeout: 5000 });
  check(await rests(page), 'the paused game rests');
  await page.keyboard.press('p');
  // Back to the left: walking right, he may have met a wall.
  await page.keyboard.down('a');
  await sleep(500);
  await page.keyboard.up('a');
  const resumed = await page.evaluate(() => [Module._orvellin_screen(), Module._orvellin_knight_x()]);
  check(resumed[0] === 1 && resumed[1] < after, 'a key wakes the paused game, and it plays on', resumed.join(' '));
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowDown');
  // Another tab in front hides the page: its music stops, and goes on
  // when the page is in front again.
  const front = await newPage();
  await front.bringToFront();
  if (await page.evaluate(() => document.hidden)) {
    const hidden = await page.waitForFunction(() => window.orvellin.audioState() === 'suspended', { timeout: 5000 })
      .then(() => true, () => false);
    await page.bringToFront();
    const shown = await page.waitForFunction(() => window.orvellin.audioState() === 'running', { timeout: 5000 })
      .then(() => true, () => false);
    check(hidden && shown, 'the music stops while the page is hidden and goes on when it is seen', hidden + ' ' + shown);
  } else {
    await page.bringToFront();
    console.log('note: this chromium does not hide a tab behind another; the music while hidden is not checked');
  }
  await front.close();
  const keys = await page.evaluate(() => window.scrolled);
  check(keys.includes(' :true') && keys.includes('ArrowDown:true'), 'space and the arrows do not scroll the page',
        keys.join(' '));
  await noteViolations(page);
  checkPolicy();
});

pageTest("the browser's keys reach the browser; the game's are kept from it", async () => {
  const page = await gamePage();
  const prevented = await page.evaluate(() => {
    const keys = {
      F5: { key: 'F5', code: 'F5' }, 'Ctrl+R': { key: 'r', code: 'KeyR', ctrlKey: true },
      'Ctrl+plus': { key: '+', code: 'Equal', ctrlKey: true }, 'Ctrl+minus': { key: '-', code: 'Minus', ctrlKey: true },
      'Ctrl+0': { key: '0', code: 'Digit0', ctrlKey: true }, 'Ctrl+F': { key: 'f', code: 'KeyF', ctrlKey: true },
      'Ctrl+L': { key: 'l', code: 'KeyL', ctrlKey: true }, 'Alt+Left': { key: 'ArrowLeft', code: 'ArrowLeft', altKey: true },
      F11: { key: 'F11', code: 'F11' }, F12: { key: 'F12', code: 'F12' }, Tab: { key: 'Tab', code: 'Tab' },
      A: { key: 'a', code: 'KeyA' }, D: { key: 'd', code: 'KeyD' }, W: { key: 'w', code: 'KeyW' },
      S: { key: 's', code: 'KeyS' }, Left: { key: 'ArrowLeft', code: 'ArrowLeft' },
      Right: { key: 'ArrowRight', code: 'ArrowRight' }, Up: { key: 'ArrowUp', code: 'ArrowUp' },
      Down: { key: 'ArrowDown', code: 'ArrowDown' }, Space: { key: ' ', code: 'Space' },
    };
    const target = document.activeElement || document.body;
    const result = {};
    for (const [name, init] of Object.entries(keys)) {
      const down = new KeyboardEvent('keydown', Object.assign({ bubbles: true, cancelable: true }, init));
      target.dispatchEvent(down);
      target.dispatchEvent(new KeyboardEvent('keyup', Object.assign({ bubbles: true, cancelable: true }, init)));
      result[name] = down.defaultPrevented;
    }
    return result;
  });
  const browsers = ['F5', 'Ctrl+R', 'Ctrl+plus', 'Ctrl+minus', 'Ctrl+0', 'Ctrl+F', 'Ctrl+L', 'Alt+Left', 'F11', 'F12', 'Tab'];
  const games = ['A', 'D', 'W', 'S', 'Left', 'Right', 'Up', 'Down', 'Space'];
  const wrong = browsers.filter((k) => prevented[k]).concat(games.filter((k) => !prevented[k]));
  check(wrong.length === 0, "the browser's keys are not cancelled, the game's are", wrong.length ? 'wrong: ' + wrong.join(' ') : '');
  await noteViolations(page);
  checkPolicy();
});

pageTest('a whole ending, replayed in the page, ends as the native replay does', async () => {
  const script = fs.readFileSync(path.join(root, ENDING), 'utf8');
  const nativeLast = native('ending', script, ['--last']).trace.trim();
  // Its last picture: the script ends on the end screen, which stays.
  const endShot = native('ending-shot', script + '\nshot end.png\n');
  const page = await newPage();
  await page.goto(origin + '/index.html?replay=/' + ENDING + '&speed=4');
  await page.waitForFunction(() => window.orvellin.ended !== null || window.orvellin.error !== null, { timeout: 60000 });
  const pageLast = await page.evaluate(() => window.orvellin.trace[window.orvellin.trace.length - 1]);
  check(pageLast === nativeLast, 'the replayed ending ends on the native trace line',
        pageLast === nativeLast ? '' : (pageLast || 'nothing').slice(0, 200));
  const endDiff = differingPixels(path.join(endShot.dir, 'end.png'), await canvasPicture(page, path.join(work, 'page-end.png')));
  check(endDiff === 0, 'the replayed ending shows the native end picture', endDiff + ' differ');
  check(await page.evaluate(() => !document.getElementById('over').hidden), 'the page offers to play again');
  await noteViolations(page);
  checkPolicy();
});

// Big and crisp at any display scaling, measured where the player sees it,
// on the screen: the picture's size in device pixels (a whole factor where
// it fills the room well, else the next whole factor smoothly shrunk to fit
// the room), every game pixel where it belongs, and the status line and the
// links beside it, not on it.
const SCREENS = [
  [1000, 720, 1], [1000, 720, 1.25], [1000, 720, 1.5], [1000, 720, 2], [1920, 1080, 1], [1920, 1080, 1.25],
  [1920, 1080, 1.5], [1920, 1080, 2], [1366, 768, 1], [1366, 768, 1.25], [1280, 720, 1.5], [960, 540, 2],
  [1280, 800, 1], [844, 390, 3, 'phone'], [390, 844, 3, 'phone'],
];
for (const [width, height, dpr, phoneLike] of SCREENS) {
  const name = width + 'x' + height + '@' + dpr + (phoneLike ? ' ' + phoneLike : '');
  pageTest('at ' + name + ': the picture on the screen, every game pixel in its place, nothing on it', async () => {
    const seen = await gamePage('/index.html', { width: width, height: height, deviceScaleFactor: dpr, isMobile: !!phoneLike,
                                                 hasTouch: !!phoneLike });
    await sleep(300);
    const laid = await seen.evaluate(() => {
      const fit = window.orvellin.fit;
      const shown = document.getElementById(fit.mode === 'smooth' ? 'view' : 'canvas').getBoundingClientRect();
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return r.width && getComputedStyle(element).visibility !== 'hidden' ? [r.left, r.top, r.right, r.bottom] : null;
      };
      const parts = { status: box(document.getElementById('status')), links: box(document.querySelector('footer')) };
      for (const button of document.querySelectorAll('#touch button')) parts[button.getAttribute('aria-label')] = box(button);
      return { fit: fit, centre: [(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2],
               game: [shown.left, shown.top, shown.right, shown.bottom], parts: parts,
               backing: [document.getElementById('canvas').width, document.getElementById('canvas').height],
               smooth: [Math.round(shown.width * devicePixelRatio), Math.round(shown.height * devicePixelRatio)],
               view: [innerWidth, innerHeight] };
    });
    const fit = laid.fit;
    // The smooth fit may fall short of the room by a few device pixels.
    const size = fit.mode === 'smooth' ? laid.smooth : [960 * fit.factor, 640 * fit.factor];
    const file = path.join(work, 'screen-' + name.replace(/ /g, '-') + '.png');
    await seen.screenshot({ path: file });
    const shot = rgbOf(file);
    const box = { x: laid.centre[0] * dpr - size[0] / 2, y: laid.centre[1] * dpr - size[1] / 2, width: size[0], height: size[1] };
    const seenOff = pictureOffScreen(shot, rgbOf(nativeTitle()), box);
    figures.fits.push(name + ': ' + fit.mode + ' ' + fit.factor.toFixed(2) + ', ' + size.join('x') + ' device px');
    // The rule: whole factors fill at least 85 % of the room; the smooth
    // fit is one whole factor less than its next one.
    const ruleKept = fit.mode === 'whole' ? Number.isInteger(fit.factor) && fit.factor >= 1
                                          : fit.mode === 'smooth' && Math.floor(fit.shown) / fit.shown < 0.85 &&
                                            fit.factor === Math.floor(fit.shown) + 1 &&
                                            size[0] > 0.98 * 960 * fit.shown && size[1] > 0.98 * 640 * fit.shown;
    check(ruleKept && laid.backing.join('x') === '960x640' && shot.width === Math.round(width * dpr) && seenOff.off === 0,
          'at ' + name + ': the picture on the screen is ' + size.join(' x ') + ' device pixels, every game pixel in its place',
          fit.mode + ' ' + fit.factor.toFixed(2) + ', canvas ' + laid.backing.join('x') + ', ' + seenOff.off + ' of ' +
          seenOff.compared + ' device pixels off, placed at ' + seenOff.shift +
          (seenOff.first ? ', first at ' + seenOff.first : ''));
    const inside = (b) => b[0] >= -0.5 && b[1] >= -0.5 && b[2] <= laid.view[0] + 0.5 && b[3] <= laid.view[1] + 0.5;
    const overlap = (a, b) => a[0] < b[2] - 0.5 && b[0] < a[2] - 0.5 && a[1] < b[3] - 0.5 && b[1] < a[3] - 0.5;
    const clashes = [];
    const named = Object.entries(laid.parts).filter(([, b]) => b !== null);
    for (const [what, b] of named) {
      if (!inside(b)) clashes.push(what + ' off the page');
      if (overlap(b, laid.game)) clashes.push(what + ' on the game');
    }
    for (let i = 0; i < named.length; i++)
      for (let j = i + 1; j < named.length; j++)
        if (overlap(named[i][1], named[j][1])) clashes.push(named[i][0] + ' on ' + named[j][0]);
    check(clashes.length === 0 && inside(laid.game), 'at ' + name + ': the status line, the links and the controls beside the game, on the page',
          clashes.join(', '));
    if (phoneLike && height > width)
      check(size[0] >= 0.9 * width * dpr, 'held upright, the game takes the phone\'s width', size[0] + ' of ' + width * dpr + ' device px');
  });
}

pageTest('the full-screen button, by the mouse and from the keyboard, which the game does not take for itself', async () => {
  const page = await gamePage();
  const fullScreen = await page.click('#full').then(() => page.waitForFunction(() => document.fullscreenElement !== null,
                                                                                 { timeout: 5000 }))
    .then(() => true, () => false);
  check(fullScreen, 'the full-screen button takes the page full screen');
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
  // Tab to it, then Enter or Space.
  for (const key of ['Enter', 'Space']) {
    await page.goto(origin + '/index.html');
    await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
    let tabs = 0;
    while (tabs < 10 && !await page.evaluate(() => document.activeElement === document.getElementById('full'))) {
      await page.keyboard.press('Tab');
      tabs += 1;
    }
    await page.keyboard.press(key);
    const full = await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 3000 })
      .then(() => true, () => false);
    await sleep(200);
    const screen = await page.evaluate(() => Module._orvellin_screen());
    check(full && screen === 0, key + ' on the full-screen button, reached with Tab, takes the page full screen, not the game',
          'after ' + tabs + ' tabs, full screen ' + full + ', screen ' + screen);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  }
});

pageTest('touch controls: none without a touch screen; on a phone beside the game, named by the legend, ' +
         'held while touched', async () => {
  const desk = await gamePage();
  check(await desk.evaluate(() => document.getElementById('touch').hidden &&
                                  getComputedStyle(document.getElementById('touch')).display === 'none'),
        'no touch controls without a touch screen');
  await desk.close();
  // A phone held sideways: controls beside the game, held while touched.
  const phone = await gamePage('/index.html', { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const layout = await phone.evaluate(() => {
    const shown = window.orvellin.fit.mode === 'smooth' ? 'view' : 'canvas';
    const game = document.getElementById(shown).getBoundingClientRect();
    const overlaps = [...document.querySelectorAll('#touch button')].filter((button) => {
      const b = button.getBoundingClientRect();
      return !(b.right <= game.left || b.left >= game.right || b.bottom <= game.top || b.top >= game.bottom);
    }).map((button) => button.getAttribute('aria-label'));
    return { visible: !document.getElementById('touch').hidden, overlaps: overlaps,
             turn: getComputedStyle(document.getElementById('turn')).display,
             status: document.getElementById('status').textContent };
  });
  check(layout.visible && layout.overlaps.length === 0 && layout.turn === 'none',
        'on a phone held sideways the touch controls show beside the game', JSON.stringify(layout));
  check(!/\b[ADWS]\b|key/i.test(layout.status), 'on a touch screen the status line names the buttons, not keys', layout.status);
  await phone.screenshot({ path: path.join(work, 'page-phone.png') });
  const centre = async (label) => {
    const box = await (await phone.$('#touch button[aria-label="' + label + '"]')).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const jump = await centre('Jump');
  await phone.touchscreen.tap(jump.x, jump.y);
  const started = await phone.waitForFunction(() => Module._orvellin_screen() === 1, { timeout: 5000 })
    .then(() => true, () => false);
  check(started, 'a tap on jump leaves the title');
  // The legend at the foot of the game names the buttons by their arrows,
  // not the keys the native game names there.
  await sleep(500);
  const keysLegend = native('legend', 'press return\nframes 30\nshot legend.png\n');
  const touchLegend = await canvasPicture(phone, path.join(work, 'phone-legend.png'));
  const legendStrip = (file) => file + '[960x24+0+614]';
  const legendDiff = differingPixels(legendStrip(path.join(keysLegend.dir, 'legend.png')), legendStrip(touchLegend));
  check(legendDiff > 100, "on a touch screen the legend is not the keyboard's", legendDiff + ' pixels of its strip differ');
  await sleep(1500);
  const rest = await phone.evaluate(() => [Module._orvellin_knight_x(), Module._orvellin_knight_y()]);
  await phone.touchscreen.tap(jump.x, jump.y);
  const jumped = await phone.waitForFunction((y) => Module._orvellin_knight_y() < y, { timeout: 3000 }, rest[1])
    .then(() => true, () => false);
  check(jumped, 'a tap on jump jumps', 'the knight stood at y ' + rest[1]);
  await sleep(1500);
  const right = await centre('Walk right');
  const x0 = await phone.evaluate(() => Module._orvellin_knight_x());
  await phone.touchscreen.touchStart(right.x, right.y);
  await sleep(1000);
  const held = await phone.evaluate(() => Module._orvellin_knight_x());
  await phone.touchscreen.touchEnd();
  await sleep(300);
  const x1 = await phone.evaluate(() => Module._orvellin_knight_x());
  await sleep(300);
  const x2 = await phone.evaluate(() => Module._orvellin_knight_x());
  check(held > x0 && x2 === x1, 'a held touch on walk right walks the knight right, and he stops when it ends',
        x0 + ' -> ' + held + ', then ' + x1 + ' -> ' + x2);
  await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  check(await phone.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
        'held upright, the page says a turn gives a larger picture');
});

pageTest('"play again", beside the end screen rather than on it, from the keyboard', async () => {
  const page = await newPage();
  await page.goto(origin + '/index.html?replay=/gen/short.txt');
  await page.waitForFunction(() => window.orvellin.ended !== null, { timeout: 30000 });
  check(await page.evaluate(() => {
    const game = document.getElementById('canvas').getBoundingClientRect();
    const offer = document.getElementById('over').getBoundingClientRect();
    return offer.top >= game.bottom;
  }), '"play again" sits below the end screen, not on it');
  for (const key of ['Enter', 'Space', 'KeyX']) {
    await page.evaluate(() => { window.before = true; });
    const again = await Promise.all([page.waitForNavigation({ timeout: 10000 }), page.keyboard.press(key)])
      .then(() => page.evaluate(() => window.before === undefined), () => false);
    check(again, key + ' on "play again" starts a fresh game');
    await page.waitForFunction(() => window.orvellin.ended !== null, { timeout: 30000 });
  }
});

pageTest('quit from the pause: the page says the game is over, and no picture of a pause stands above it', async () => {
  const page = await gamePage();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => Module._orvellin_screen() === 1, { timeout: 5000 });
  await page.keyboard.press('p');
  await page.waitForFunction(() => Module._orvellin_screen() === 2, { timeout: 5000 });
  await page.keyboard.press('ArrowUp');  // from the top round to quit, the last line
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.orvellin.ended !== null, { timeout: 10000 });
  const quitShows = await page.evaluate(() => ['canvas', 'view', 'over'].map((id) => {
    const element = document.getElementById(id);
    return id + ':' + (element.hidden || getComputedStyle(element).visibility === 'hidden' ? 'hidden' : 'shown');
  }).join(' '));
  check(quitShows === 'canvas:hidden view:hidden over:shown', 'quit from the pause leaves "the game is over" and no pause picture',
        quitShows);
});

pageTest('the level pack: its page links each level by its own link, and L at the title lists them in the game', async () => {
  const page = await newPage();
  await page.goto(origin + '/levels.html');
  const links = await page.evaluate(() => [...document.querySelectorAll('ol a')].map((a) => [a.textContent, a.href]));
  const pack = path.join(root, 'data', 'levels');
  const entries = fs.readFileSync(path.join(pack, 'index.txt'), 'utf8').split(/\r?\n/).map((line) => line.trim())
    .filter((line) => line !== '' && !line.startsWith('#')).map((line) => line.split(/\s+/));
  check(links.length === entries.length && entries.length > 0, 'a link for each level of the pack',
        links.length + ' links, ' + entries.length + ' levels');
  for (let i = 0; i < Math.min(links.length, entries.length); i++) {
    const [file, , ...name] = entries[i];
    const linked = await coder.evaluate((c) => LevelLink.decode(c), links[i][1].split('#level=')[1]);
    check(links[i][0] === name.join(' ') && linked === fs.readFileSync(path.join(pack, file), 'utf8'),
          'the link named ' + name.join(' ') + ' holds ' + file, links[i][0]);
  }
  const game = await gamePage();
  await game.keyboard.press('l');
  const listed = await game.waitForFunction(() => Module._orvellin_screen() === 4, { timeout: 5000 })
    .then(() => true, () => false);
  check(listed, 'L at the title opens the list of levels');
});

pageTest('the links below the game show their texts in the browser rather than handing over files to save', async () => {
  const page = await newPage();
  await page.goto(origin + '/index.html');
  const served = await page.evaluate(async () => Promise.all([...document.querySelectorAll('footer a')].map(async (a) => {
    const response = await fetch(a.href);
    return a.textContent + ': ' + response.status + ' ' + response.headers.get('Content-Type') + (a.hasAttribute('download') ? ' download' : '');
  })));
  check(served.length >= 3 && served.every((line) => / 200 text\/(plain|html)$/.test(line)), 'the licences are shown as text',
        served.join(', '));
});

// Speeds no page can run are held to the most it can.
for (const speed of ['1e9', 'Infinity', 'nonsense']) {
  pageTest('a replay at speed ' + speed + ' plays to its end', async () => {
    const page = await newPage();
    await page.goto(origin + '/index.html?replay=/gen/short.txt&speed=' + speed);
    await page.waitForFunction(() => window.orvellin.ended !== null, { timeout: 30000 });
    const ended = await page.evaluate(() => [window.orvellin.ended, window.orvellin.trace.length]);
    check(ended[0] === 0 && ended[1] === 1, 'a replay at speed ' + speed + ' plays to its end', ended.join(' '));
  });
}

// Links that cannot hurt: each refused, in one line that names the replay
// by a short, cleaned name. Each link is made once the site is served.
const REPLAY_LINKS = [
  ['from another origin', async () => {
    if (other === null) other = await serve();
    return 'http://127.0.0.1:' + other.address().port + '/gen/short.txt';
  }, /must come from this site/],
  ['a data: URL', () => 'data:text/plain,frames%201', /must come from this site/],
  ['one that says it is 300 MB', () => '/huge.txt', /larger than 2 MB/],
  ['one of 3 MB that does not say', () => '/endless.txt', /larger than 2 MB/],
  ['one the server never sends', () => '/slow.txt', /within 15 s/],
  ['one that is not there', () => '/gen/none.txt', /status 404/],
  ['a name meant to mislead, from elsewhere', () => 'https://example.invalid' + misleading, /must come from this site/],
];
for (const [what, link, expected] of REPLAY_LINKS) {
  pageTest('a replay ' + what + ' is refused in one clean line', async () => {
    const page = await newPage();
    await page.goto(origin + '/index.html?replay=' + encodeURIComponent(await link()));
    const line = await errorLine(page);
    const clean = !/[\u202a-\u202e\u2066-\u2069]/.test(line) && line.length < 160 && !line.includes('example.invalid');
    check(/^error: The replay [A-Za-z0-9._-]+ was not played: /.test(line) && expected.test(line) && clean,
          'a replay ' + what + ' is refused in one clean line', line.slice(0, 160));
  });
}

// A level in a link's fragment: played as the native game plays it as
// map.txt, a route on it too; a link that holds no playable level gets one
// line.
const LEVEL = '1111111111\n1........1\n1x....a.y1\n1111111111\n';
const ROUTE = 'press return\nframes 1\nhold d\nframes 30\npress s\nframes 1\nframes 60\n';
pageTest('a level from a link, with a route or pasted into an open game, plays as the native game plays it', async () => {
  const page = await newPage();
  await page.goto(origin + '/index.html#level=' + await code(LEVEL) + '&route=' + await code(ROUTE));
  await page.waitForFunction(() => window.orvellin.ended !== null, { timeout: 30000 });
  const linked = await page.evaluate(() => window.orvellin.trace.slice(-1)[0]);
  const linkedNative = native('linked-level', ROUTE, [], LEVEL).trace.trim().split('\n').pop();
  check(linked === linkedNative, 'a level and a route from a link play as the native game plays them', linked);
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
  await page.goto(origin + '/index.html#level=' + await code(LEVEL));
  const pasted = await page.waitForFunction(
    // Asked again as the page reloads itself: until its script runs, it has no game.
    () => window.orvellin && window.orvellin.firstFrameMs !== null && Module._orvellin_knight_x() === 64 &&
          Module._orvellin_knight_y() === 64,
    { timeout: 30000 }).then(() => true, () => false);
  check(pasted, 'a level link pasted into an open game starts that level');
});

// One character changed in the middle of a link: a check of the code finds
// it, wherever it falls (in the check, in the compressed level).
let wholeCode = null;
const whole = async () => wholeCode || (wholeCode = await code(LEVEL + '1........1\n'.repeat(20)));
const changed = (text, at) => text.slice(0, at) + (text[at] === 'Q' ? 'R' : 'Q') + text.slice(at + 1);
// A code of 600 MB of zeros in 0.6 MB: every 1 MB of zeros compressed alike
// (a full flush forgets what came before), then an empty last block.
const ZEROS = zlib.deflateRawSync(Buffer.alloc(MB), { finishFlush: zlib.constants.Z_FULL_FLUSH });
const BOMB = Buffer.concat([...Array(600).fill(ZEROS), Buffer.from([3, 0])]);
const BAD_LEVEL_LINKS = [
  ['cut short', async () => (await whole()).slice(0, 12), /cannot be played: .*\(it was cut or changed\)\.$/],
  ['cut short by one letter', async () => (await whole()).slice(0, -1), /cannot be played: .*\(it was cut or changed\)\.$/],
  ['with a character changed in its check', async () => changed(await whole(), 4),
   /cannot be played: .*\(it was cut or changed\)\.$/],
  ['with a character changed in its middle', async () => changed(await whole(), (await whole()).length >> 1),
   /cannot be played: .*\(it was cut or changed\)\.$/],
  ['of a newer version', async () => '3' + (await whole()).slice(1), /cannot be played: it was made by a newer version/],
  ['of other letters', () => 'not a level!', /cannot be played: it is not a level's code/],
  ['that holds nothing', () => '', /cannot be played: it holds no level/],
  ['of a level the loader refuses', () => code('111\n1.1\n111\n'),
   /^error: The level in this link cannot be played: the level has no knight/],
  ['far too long', () => 'A'.repeat(MB + 1), /cannot be played: it is too long/],
  ['that grows past a level\'s size', () => code('x' + '.'.repeat(2 * MB)), /more than 1 MB of text/],
  ['of 600 MB of zeros', () => coder.evaluate((b) => LevelLink.codeOf(Uint8Array.from(atob(b), (c) => c.charCodeAt(0))),
                                              BOMB.toString('base64')), /more than 1 MB of text/],
  ['of 600 MB of zeros, made before links had a check', () => BOMB.toString('base64url'), /more than 1 MB of text/],
];
for (const [what, bad, expected] of BAD_LEVEL_LINKS) {
  pageTest('a level link ' + what + ' gets one line', async () => {
    const page = await newPage();
    await page.goto(origin + '/index.html#level=' + await bad());
    const line = await errorLine(page);
    check(expected.test(line) && line.length < 160 && !line.includes('map.txt'), 'a level link ' + what + ' gets one line',
          line.slice(0, 160));
  });
}

pageTest('a link of 600 MB of zeros is refused without inflating it all', async () => {
  // Refused at the cap, not after inflating it all (some 5 s and 0.6 GB).
  const bombMs = await coder.evaluate(async (b) => {
    const began = performance.now();
    await LevelLink.decode(b).catch(() => {});
    return performance.now() - began;
  }, BOMB.toString('base64url'));
  check(bombMs < 1000, 'a link of 600 MB of zeros is refused without inflating it all', Math.round(bombMs) + ' ms');
});

pageTest('a level link made before links had a check still plays', async () => {
  const page = await newPage();
  await page.goto(origin + '/index.html#level=' + zlib.deflateRawSync(LEVEL).toString('base64url'));
  const oldPlays = await page.waitForFunction(
    () => window.orvellin && window.orvellin.firstFrameMs !== null && Module._orvellin_knight_x() === 64,
    { timeout: 30000 })
    .then(() => true, () => false);
  check(oldPlays, 'a level link made before links had a check still plays');
});

// Where the game cannot start, one line says why: opened from disk after
// unzipping, data that does not arrive whole, a browser without WebAssembly.
const CANNOT_START = [
  ['opened from disk, the page says how to serve it', () => 'file://' + path.join(site, 'index.html'),
   /^error: .*served.*python3 -m http\.server/],
  ['missing data says so in one line', () => origin + '/missing-data/index.html', /^error: .*orvellin\.data/],
  ['damaged data is named as such', () => origin + '/damaged-data/index.html', /^error: .*orvellin\.data.*damaged/],
  // Said as the page loads, with nothing to wait for.
  ['a browser without WebAssembly is told why', () => origin + '/index.html', /^error: .*WebAssembly/,
   { beforeLoad: () => { delete window.WebAssembly; }, atOnce: true }],
];
for (const [what, address, expected, { beforeLoad, atOnce } = {}] of CANNOT_START) {
  pageTest(what, async () => {
    const page = await newPage();
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await page.goto(address());
    const line = atOnce ? await page.$eval('#status', (status) => status.className + ': ' + status.textContent)
                        : await errorLine(page);
    check(expected.test(line), what, line);
  });
}

// The game keeps its settings in the page's storage, in the native file's
// own format: the music switched off stays off after a reload, and a
// damaged item is set aside, with no word on the page, for a fresh start.
pageTest('the page keeps the progress and settings, and sets a damaged one aside', async () => {
  const kept = (page) => page.evaluate(() => localStorage.getItem('orvellin-progress') || '');
  const page = await gamePage();
  await page.keyboard.press('m');
  const off = await page.waitForFunction(() => /\nmusic off\n/.test(localStorage.getItem('orvellin-progress') || ''),
                                         { timeout: 5000 }).then(() => true, () => false);
  check(off, 'M keeps the music off', await kept(page));
  check((await kept(page)).startsWith('orvellin progress 1\n'), 'the stored progress says its version');
  await page.reload();
  await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
  await page.keyboard.press('m');
  const on = await page.waitForFunction(() => /\nmusic on\n/.test(localStorage.getItem('orvellin-progress') || ''),
                                        { timeout: 5000 }).then(() => true, () => false);
  check(on, 'after a reload the game starts with the music as kept, so M turns it on again', await kept(page));

  const damaged = 'orvellin progress 1\nmusic loud\n';
  await page.evaluate((text) => localStorage.setItem('orvellin-progress', text), damaged);
  await page.reload();
  await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
  const aside = await page.evaluate(() => localStorage.getItem('orvellin-progress.damaged'));
  check(aside === damaged, 'a damaged progress is set aside', aside);
  check(await kept(page) === '', 'and the game starts from nothing');
  check(await page.$eval('#status', (status) => status.className) !== 'error', 'with no error on the page');
  await page.evaluate(() => {
    localStorage.removeItem('orvellin-progress');
    localStorage.removeItem('orvellin-progress.damaged');
  });
});
