// SPDX-License-Identifier: MIT
// Browser only: plays the game's page in Debian's headless chromium and
// holds it against the native game. The site is served from 127.0.0.1 by
// this script alone.
//
// usage: node browser_test.js SITE_DIR NATIVE_REPLAY WORK_DIR
// Prints one line per check and the figures; exits 1 when a check fails.
'use strict';
const puppeteer = require('puppeteer-core');
const http = require('http');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { sendFile } = require('./static_site');

const [site, nativeReplay, work] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !nativeReplay || !work) {
  console.error('usage: node browser_test.js SITE_DIR NATIVE_REPLAY WORK_DIR');
  process.exit(2);
}
const root = path.resolve(__dirname, '../..');
const ENDING = 'tests/endings/ending_tasteful.txt';

let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what + (detail ? ' (' + detail + ')' : ''));
  if (!ok) failures += 1;
}

// The native driver in a resource directory of the shipped data (or of the
// level given): its trace and the pictures its script saves.
function native(name, script, args = [], level = null) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const sub of ['sprites', 'soundtrack', 'fonts', 'map.txt']) {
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

async function main() {
  fs.mkdirSync(work, { recursive: true });
  const server = await serve();
  const origin = 'http://127.0.0.1:' + server.address().port;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--window-size=1000,720'],
    defaultViewport: { width: 1000, height: 720 },
  });
  const figures = {};
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.log('page error: ' + error.message));
    // What the page's Content-Security-Policy stopped, on every load.
    await page.evaluateOnNewDocument(() => {
      window.cspViolations = [];
      document.addEventListener('securitypolicyviolation',
                                (event) => window.cspViolations.push(event.violatedDirective + ' ' + event.blockedURI));
    });
    const violations = [];
    const noteViolations = async () => violations.push(...await page.evaluate(() => window.cspViolations));

    // The title frame, as soon as it is drawn.
    await page.goto(origin + '/index.html');
    await page.waitForFunction(() => window.orvellin.firstFrameMs !== null || window.orvellin.error !== null,
                               { timeout: 30000 });
    figures.titleMs = await page.evaluate(() => window.orvellin.firstFrameMs);
    figures.runtimeMs = await page.evaluate(() => window.orvellin.runtimeMs);
    check(figures.titleMs !== null, 'the title frame is drawn', 'after ' + Math.round(figures.titleMs) + ' ms');
    const title = native('title', 'frames 1\nshot title.png\n');
    const titleDiff = differingPixels(path.join(title.dir, 'title.png'), await canvasPicture(page, path.join(work, 'page-title.png')));
    check(titleDiff === 0, 'the title frame has the native pixels', titleDiff + ' differ');
    check(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).imageRendering) === 'pixelated',
          'the canvas scales without smoothing');

    // A still screen rests: no game frames, no refreshes asked for, until
    // something happens that the game may see.
    const rests = async () => {
      const resting = await page.waitForFunction(() => Module._orvellin_resting() === 1, { timeout: 5000 })
        .then(() => true, () => false);
      const frames = await page.evaluate(() => Module._orvellin_frames());
      await new Promise((resolve) => setTimeout(resolve, 500));
      return resting && frames === await page.evaluate(() => Module._orvellin_frames());
    };
    check(await rests(), 'the still title rests');

    // Sound and keys.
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
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const [framesNow, msNow] = await clock();
    const rate = 1000 * (framesNow - framesThen) / (msNow - msThen);
    check(coasts && rate > 45 && rate < 75, 'standing still, the game runs on a timer at its own rate',
          (coasts ? '' : 'never on the timer; ') + rate.toFixed(1) + ' frames a second');
    const before = await page.evaluate(() => Module._orvellin_knight_x());
    await page.keyboard.down('d');
    check(await page.evaluate(() => Module._orvellin_coasting()) === 0, 'a key brings the refreshes back');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await page.keyboard.up('d');
    const after = await page.evaluate(() => Module._orvellin_knight_x());
    check(after > before, 'holding D for a second walks the knight right', before + ' -> ' + after);
    await page.keyboard.press('p');
    await page.waitForFunction(() => Module._orvellin_screen() === 2, { timeout: 5000 });
    check(await rests(), 'the paused game rests');
    await page.keyboard.press('p');
    // Back to the left: walking right, he may have met a wall.
    await page.keyboard.down('a');
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.keyboard.up('a');
    const resumed = await page.evaluate(() => [Module._orvellin_screen(), Module._orvellin_knight_x()]);
    check(resumed[0] === 1 && resumed[1] < after, 'a key wakes the paused game, and it plays on', resumed.join(' '));
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    // Another tab in front hides the page: its music stops, and goes on
    // when the page is in front again.
    const front = await browser.newPage();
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
    await noteViolations();

    // The browser's keys reach the browser; the game's are kept from it.
    await page.goto(origin + '/index.html');
    await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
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
    await noteViolations();

    // A whole ending, replayed in the page, against the native replay.
    const script = fs.readFileSync(path.join(root, ENDING), 'utf8');
    const nativeLast = native('ending', script, ['--last']).trace.trim();
    // Its last picture: the script ends on the end screen, which stays.
    const endShot = native('ending-shot', script + '\nshot end.png\n');
    await page.goto(origin + '/index.html?replay=/' + ENDING + '&speed=4');
    await page.waitForFunction(() => window.orvellin.ended !== null || window.orvellin.error !== null, { timeout: 60000 });
    const pageLast = await page.evaluate(() => window.orvellin.trace[window.orvellin.trace.length - 1]);
    check(pageLast === nativeLast, 'the replayed ending ends on the native trace line',
          pageLast === nativeLast ? '' : (pageLast || 'nothing').slice(0, 200));
    const endDiff = differingPixels(path.join(endShot.dir, 'end.png'), await canvasPicture(page, path.join(work, 'page-end.png')));
    check(endDiff === 0, 'the replayed ending shows the native end picture', endDiff + ' differ');
    check(await page.evaluate(() => !document.getElementById('over').hidden), 'the page offers to play again');
    await noteViolations();
    check(violations.length === 0, 'nothing the page does breaks its Content-Security-Policy', violations.join(', '));

    // Big and crisp at any display scaling: a whole number of device pixels
    // a game pixel, or the smooth fit of the next whole factor.
    await page.goto(origin + '/index.html');
    await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
    check(await page.evaluate(() => document.getElementById('touch').hidden &&
                                    getComputedStyle(document.getElementById('touch')).display === 'none'),
          'no touch controls without a touch screen');
    const fits = [];
    for (const [width, height, dpr] of [[1000, 720, 1], [1000, 720, 1.25], [1000, 720, 1.5], [1000, 720, 2],
                                        [1920, 1080, 1], [1366, 768, 1.25]]) {
      await page.setViewport({ width: width, height: height, deviceScaleFactor: dpr });
      await page.goto(origin + '/index.html');
      await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
      const fit = await page.evaluate(() => {
        const fit = window.orvellin.fit;
        const game = document.getElementById('canvas');
        const view = document.getElementById('view');
        const shown = fit.mode === 'smooth' ? view : game;
        const box = shown.getBoundingClientRect();
        // The view against the game's own picture, shrunk back to its size.
        let off = 0;
        if (fit.mode === 'smooth') {
          const back = document.createElement('canvas');
          back.width = 96;
          back.height = 64;
          const b = back.getContext('2d');
          b.drawImage(view, 0, 0, 96, 64);
          const v = b.getImageData(0, 0, 96, 64).data;
          b.drawImage(game, 0, 0, 96, 64);
          const g = b.getImageData(0, 0, 96, 64).data;
          for (let i = 0; i < v.length; i++) off += Math.abs(v[i] - g[i]);
          off /= v.length;
        }
        return { mode: fit.mode, factor: fit.factor, dpr: devicePixelRatio, width: box.width * devicePixelRatio,
                 height: box.height * devicePixelRatio, backing: shown.width, off: off };
      });
      fits.push(width + 'x' + height + '@' + dpr + ': ' + fit.mode + ' ' + fit.factor.toFixed(2) + ', ' +
                Math.round(fit.width) + 'x' + Math.round(fit.height) + ' device px');
      if (fit.mode === 'whole') {
        check(Math.abs(fit.width - 960 * fit.factor) < 0.01 && Number.isInteger(fit.factor),
              'at ' + width + ' x ' + height + ', scaling ' + dpr + ': each game pixel ' + fit.factor + ' device pixels',
              fit.width + ' device px wide');
      } else {
        check(fit.mode === 'smooth' && Math.abs(fit.width - fit.backing) < 1 && fit.width >= 960 && fit.off < 6,
              'at ' + width + ' x ' + height + ', scaling ' + dpr + ': the smooth fit, one view pixel a device pixel',
              Math.round(fit.width) + ' device px, ' + fit.off.toFixed(1) + ' levels off the game');
      }
      if (width === 1920) await page.screenshot({ path: path.join(work, 'page-1920x1080.png') });
    }
    console.log('figure: fits: ' + fits.join('; '));
    await page.setViewport({ width: 1000, height: 720, deviceScaleFactor: 1 });
    const fullScreen = await page.click('#full').then(() => page.waitForFunction(() => document.fullscreenElement !== null,
                                                                                   { timeout: 5000 }))
      .then(() => true, () => false);
    check(fullScreen, 'the full-screen button takes the page full screen');
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());

    // A phone held sideways: controls beside the game, held while touched.
    const phone = await browser.newPage();
    await phone.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await phone.goto(origin + '/index.html');
    await phone.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
    const layout = await phone.evaluate(() => {
      const shown = window.orvellin.fit.mode === 'smooth' ? 'view' : 'canvas';
      const game = document.getElementById(shown).getBoundingClientRect();
      const overlaps = [...document.querySelectorAll('#touch button')].filter((button) => {
        const b = button.getBoundingClientRect();
        return !(b.right <= game.left || b.left >= game.right || b.bottom <= game.top || b.top >= game.bottom);
      }).map((button) => button.getAttribute('aria-label'));
      return { visible: !document.getElementById('touch').hidden, overlaps: overlaps,
               turn: getComputedStyle(document.getElementById('turn')).display };
    });
    check(layout.visible && layout.overlaps.length === 0 && layout.turn === 'none',
          'on a phone held sideways the touch controls show beside the game', JSON.stringify(layout));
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
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const rest = await phone.evaluate(() => [Module._orvellin_knight_x(), Module._orvellin_knight_y()]);
    await phone.touchscreen.tap(jump.x, jump.y);
    const jumped = await phone.waitForFunction((y) => Module._orvellin_knight_y() < y, { timeout: 3000 }, rest[1])
      .then(() => true, () => false);
    check(jumped, 'a tap on jump jumps', 'the knight stood at y ' + rest[1]);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const right = await centre('Walk right');
    const x0 = await phone.evaluate(() => Module._orvellin_knight_x());
    await phone.touchscreen.touchStart(right.x, right.y);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const held = await phone.evaluate(() => Module._orvellin_knight_x());
    await phone.touchscreen.touchEnd();
    await new Promise((resolve) => setTimeout(resolve, 300));
    const x1 = await phone.evaluate(() => Module._orvellin_knight_x());
    await new Promise((resolve) => setTimeout(resolve, 300));
    const x2 = await phone.evaluate(() => Module._orvellin_knight_x());
    check(held > x0 && x2 === x1, 'a held touch on walk right walks the knight right, and he stops when it ends',
          x0 + ' -> ' + held + ', then ' + x1 + ' -> ' + x2);
    await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    check(await phone.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
          'held upright, the page asks for the phone to be turned');
    await phone.close();

    // "Play again" from the keyboard, beside the end screen rather than on it.
    generated.set('/gen/short.txt', 'frames 3\n');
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

    // Speeds no page can run are held to the most it can.
    for (const speed of ['1e9', 'Infinity', 'nonsense']) {
      await page.goto(origin + '/index.html?replay=/gen/short.txt&speed=' + speed);
      await page.waitForFunction(() => window.orvellin.ended !== null, { timeout: 30000 });
      const ended = await page.evaluate(() => [window.orvellin.ended, window.orvellin.trace.length]);
      check(ended[0] === 0 && ended[1] === 1, 'a replay at speed ' + speed + ' plays to its end', ended.join(' '));
    }

    // Links that cannot hurt: each refused, in one line that names the
    // replay by a short, cleaned name.
    const other = await serve();
    const otherOrigin = 'http://127.0.0.1:' + other.address().port;
    const misleading = '/gen/\u202eyour-session-expired-call-0800-000-' + 'x'.repeat(300) + '.txt';
    generated.set(misleading, 'frames 1\n');
    const links = [
      ['from another origin', otherOrigin + '/gen/short.txt', /must come from this site/],
      ['a data: URL', 'data:text/plain,frames%201', /must come from this site/],
      ['one that says it is 300 MB', '/huge.txt', /larger than 2 MB/],
      ['one of 3 MB that does not say', '/endless.txt', /larger than 2 MB/],
      ['one the server never sends', '/slow.txt', /within 15 s/],
      ['one that is not there', '/gen/none.txt', /status 404/],
      ['a name meant to mislead, from elsewhere', 'https://example.invalid' + misleading, /must come from this site/],
    ];
    for (const [what, link, expected] of links) {
      await page.goto(origin + '/index.html?replay=' + encodeURIComponent(link));
      const line = await errorLine(page);
      const clean = !/[\u202a-\u202e\u2066-\u2069]/.test(line) && line.length < 160 && !line.includes('example.invalid');
      check(/^error: The replay [A-Za-z0-9._-]+ was not played: /.test(line) && expected.test(line) && clean,
            'a replay ' + what + ' is refused in one clean line', line.slice(0, 160));
    }
    other.close();

    // A level in a link's fragment: played as the native game plays it as
    // map.txt, a route on it too; a link that holds no playable level gets
    // one line.
    const level = '1111111111\n1........1\n1x....a.y1\n1111111111\n';
    const route = 'press return\nframes 1\nhold d\nframes 30\npress s\nframes 1\nframes 60\n';
    const code = (text) => page.evaluate((t) => LevelLink.encode(t), text);
    await page.goto(origin + '/index.html#level=' + await code(level) + '&route=' + await code(route));
    await page.waitForFunction(() => window.orvellin.ended !== null, { timeout: 30000 });
    const linked = await page.evaluate(() => window.orvellin.trace.slice(-1)[0]);
    const linkedNative = native('linked-level', route, [], level).trace.trim().split('\n').pop();
    check(linked === linkedNative, 'a level and a route from a link play as the native game plays them', linked);
    await page.goto(origin + '/index.html');
    await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 30000 });
    await page.goto(origin + '/index.html#level=' + await code(level));
    const pasted = await page.waitForFunction(
      // Asked again as the page reloads itself: until its script runs, it has no game.
      () => window.orvellin && window.orvellin.firstFrameMs !== null && Module._orvellin_knight_x() === 64 &&
            Module._orvellin_knight_y() === 64,
      { timeout: 30000 }).then(() => true, () => false);
    check(pasted, 'a level link pasted into an open game starts that level');
    const badLinks = [
      ['cut short', (await code(level)).slice(0, 12), /cannot be played: its level is damaged/],
      ['of other letters', 'not a level!', /cannot be played: it is not a level's code/],
      ['of a level the loader refuses', await code('111\n1.1\n111\n'), /map\.txt: the level has no knight/],
      ['far too long', 'A'.repeat(MB + 1), /cannot be played: it is too long/],
      ['that grows past a level\'s size', await code('x' + '.'.repeat(2 * MB)), /more than 1 MB of text/],
    ];
    for (const [what, bad, expected] of badLinks) {
      await page.goto('about:blank');
      await page.goto(origin + '/index.html#level=' + bad);
      const line = await errorLine(page);
      check(expected.test(line) && line.length < 160, 'a level link ' + what + ' gets one line', line.slice(0, 160));
    }

    // Opened from disk, after unzipping: the page says how to serve it.
    await page.goto('file://' + path.join(site, 'index.html'));
    const fromDisk = await errorLine(page);
    check(/^error: .*served.*python3 -m http\.server/.test(fromDisk), 'opened from disk, the page says how to serve it', fromDisk);

    // Data that does not arrive, and a browser without WebAssembly.
    await page.goto(origin + '/missing-data/index.html');
    await page.waitForFunction(() => window.orvellin.error !== null, { timeout: 30000 });
    const missing = await page.$eval('#status', (status) => status.className + ': ' + status.textContent);
    check(/^error: .*orvellin\.data/.test(missing), 'missing data says so in one line', missing);
    await page.goto(origin + '/damaged-data/index.html');
    const damaged = await errorLine(page);
    check(/^error: .*orvellin\.data.*damaged/.test(damaged), 'damaged data is named as such', damaged);
    const plain = await browser.newPage();
    await plain.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await plain.goto(origin + '/index.html');
    const noWasm = await plain.$eval('#status', (status) => status.className + ': ' + status.textContent);
    check(/^error: .*WebAssembly/.test(noWasm), 'a browser without WebAssembly is told why', noWasm);
  } finally {
    for (const response of waiting) response.destroy();
    await browser.close();
    server.close();
  }
  console.log('figure: navigation to title frame ' + Math.round(figures.titleMs) + ' ms, of which ' +
              Math.round(figures.runtimeMs) + ' ms until the module was compiled and the data loaded');
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.error('FAIL: ' + (error.stack || error));
  process.exit(1);
});
