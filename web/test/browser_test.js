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

// The native driver in a resource directory of the shipped data: its trace
// and the pictures its script saves.
function native(name, script, args = []) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const sub of ['sprites', 'soundtrack', 'fonts', 'map.txt'])
    fs.symlinkSync(path.join(root, 'data', sub), path.join(dir, sub));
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

// The site as a static host serves it; under /missing-data/ the packed data
// is gone, and /tests/ serves the repository's replay scripts.
function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain' };
  const server = http.createServer((request, response) => {
    let url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let base = site;
    if (url.startsWith('/tests/')) {
      base = root;
    } else if (url.startsWith('/missing-data/')) {
      url = url.slice('/missing-data'.length);
      if (url.endsWith('.data')) url = '/nothing-here';
    }
    if (url.endsWith('/')) url += 'index.html';
    const file = path.join(base, path.normalize(url));
    if (!file.startsWith(base) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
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
    const before = await page.evaluate(() => Module._orvellin_knight_x());
    await page.keyboard.down('d');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await page.keyboard.up('d');
    const after = await page.evaluate(() => Module._orvellin_knight_x());
    check(after > before, 'holding D for a second walks the knight right', before + ' -> ' + after);
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    const keys = await page.evaluate(() => window.scrolled);
    check(keys.includes(' :true') && keys.includes('ArrowDown:true'), 'space and the arrows do not scroll the page',
          keys.join(' '));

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

    // Data that does not arrive, and a browser without WebAssembly.
    await page.goto(origin + '/missing-data/index.html');
    await page.waitForFunction(() => window.orvellin.error !== null, { timeout: 30000 });
    const missing = await page.$eval('#status', (status) => status.className + ': ' + status.textContent);
    check(/^error: .*orvellin\.data/.test(missing), 'missing data says so in one line', missing);
    const plain = await browser.newPage();
    await plain.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await plain.goto(origin + '/index.html');
    const noWasm = await plain.$eval('#status', (status) => status.className + ': ' + status.textContent);
    check(/^error: .*WebAssembly/.test(noWasm), 'a browser without WebAssembly is told why', noWasm);
  } finally {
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
