// SPDX-License-Identifier: MIT
// Browser only: drives the level editor (editor.html) in Debian's headless
// chromium with the mouse and keys: draws a level from nothing, plays it in
// the game, proves it with the solver against the native one, watches a
// route, and passes it on by link. The site is served from 127.0.0.1 by this
// script alone. Each case runs in tabs of its own of one browser, opening
// the level it needs by link where it does not draw it, so that any case runs
// alone (node --test-name-pattern=WORDS editor_test.js ...) and a failure in
// one hides none of the others.
//
// usage: node editor_test.js SITE_DIR NATIVE_SOLVE WORK_DIR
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

const [site, nativeSolve, work] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !nativeSolve || !work) {
  console.error('usage: node editor_test.js SITE_DIR NATIVE_SOLVE WORK_DIR');
  process.exit(2);
}

// The checks of the case under way: each printed, and the case fails at its
// end, once the rest of them have run, if one did.
let failed = [];
function check(ok, what, detail) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what + (detail ? ' (' + detail + ')' : ''));
  if (!ok) failed.push(what);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function serve() {
  const server = http.createServer((request, response) => {
    sendFile(site, decodeURIComponent(new URL(request.url, 'http://x').pathname), response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The level drawn below: a box of walls with the knight at the left, a
// flower and a horse, and the princess at the right. He walks right to her.
// Eight rows, so that two gifts stacked under him still leave him room.
const W = 12, H = 8, FLOOR = 6;
const KNIGHT = 2, FLOWER = 4, HORSE = 6, PRINCESS = 9;
const emptyText = ('.'.repeat(W) + '\n').repeat(H);
// The end screen's words for the horse's ending (src/sim/endings.cpp).
const IMPRESSED = 'The princess is impressed. And slightly confused.';

// Where a cell of the level is on the page, as the editor shows it now.
async function cellPoint(page, c, r) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  return page.evaluate((c, r) => {
    const box = document.getElementById('grid').getBoundingClientRect();
    const view = window.editor.view;
    const size = 64 * view.zoom;
    return { x: box.left + (c + 0.5) * size - view.x, y: box.top + (r + 0.5) * size - view.y };
  }, c, r);
}
async function drag(page, from, to) {
  const a = await cellPoint(page, from[0], from[1]);
  const b = await cellPoint(page, to[0], to[1]);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 10 });
  await page.mouse.up();
}
async function click(page, c, r) {
  await drag(page, [c, r], [c, r]);
}
async function tile(page, ch) {
  await page.click('#palette [data-ch="' + ch + '"]');
}
const levelText = (page) => page.evaluate(() => window.editor.text());
async function settled(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}
// The editor checks an edit on the next frame it draws.
async function problems(page) {
  await settled(page);
  return page.evaluate(() => window.editor.check.problems);
}

// The game in the editor's frame, once its page has started.
async function gameFrame(page) {
  const handle = await page.waitForSelector('#game', { timeout: 10000 });
  const frame = await handle.contentFrame();
  await frame.waitForFunction(() => (window.Module && Module._orvellin_screen && window.orvellin.firstFrameMs !== null) ||
                              (window.orvellin && window.orvellin.error !== null), { timeout: 30000 });
  return frame;
}

// The native solver's frames for one ending of a level.
function nativeFrames(level, ending) {
  const dir = path.join(work, 'native-' + ending);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'map.txt'), level);
  let output;
  try {
    output = execFileSync(nativeSolve, ['--ending', ending, '--seconds', '60', '--out', dir], { cwd: dir }).toString();
  } catch (error) {
    output = String(error.stdout) + String(error.stderr);
  }
  const found = /found: (\d+) frames/.exec(output);
  return { frames: found ? Number(found[1]) : null, output: output.trim() };
}

// What the editor adds to the site, gzip -9 as a server would send it.
function transferBytes() {
  const files = ['editor.html', 'editor.js', 'editor.css', 'level-link.js', 'solver-worker.js', 'orvellin-editor.js',
                 'orvellin-editor.wasm', 'orvellin-tables.js'].map((name) => path.join(site, name));
  for (const folder of ['art', 'editor']) {
    const under = path.join(site, folder);
    if (fs.existsSync(under)) for (const name of fs.readdirSync(under)) files.push(path.join(under, name));
  }
  let sum = 0;
  for (const file of files) if (fs.existsSync(file)) sum += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  return { sum: sum, count: files.length };
}


// The level drawn below, as its text.
const LEVEL = '9'.repeat(W) + '\n' + ('9' + '.'.repeat(W - 2) + '9\n').repeat(FLOOR - 1) + '9.x.a.e..y.9\n' +
  '9'.repeat(W) + '\n';

// Shared by every case: the site's server, the browser, and a tab of its own
// on the site that turns texts into level links' codes (level-link.js).
let server = null, origin = null, browser = null, coder = null;
const figures = {};
before(async () => {
  fs.mkdirSync(work, { recursive: true });
  server = await serve();
  origin = 'http://127.0.0.1:' + server.address().port;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--window-size=1280,800'],
    defaultViewport: { width: 1280, height: 800 },
  });
  coder = await browser.newPage();
  await coder.goto(origin + '/LICENSE.txt');
  await coder.addScriptTag({ url: origin + '/level-link.js' });
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  const transfer = transferBytes();
  console.log('figure: the editor adds ' + (transfer.sum / 1024).toFixed(1) + ' KiB of gzip -9 transfer (' + transfer.count + ' files)');
  if (figures.firstFrameMs !== undefined)
    console.log('figure: navigation to the first drawn grid ' + Math.round(figures.firstFrameMs) + ' ms, with all its art ' +
                Math.round(figures.artMs) + ' ms');
  // The browser reports only tasks over 50 ms.
  if (figures.solveSeconds !== undefined)
    console.log('figure: while the solver ran (' + figures.solveSeconds.toFixed(1) + ' s), ' +
                (figures.longTasks ? figures.longTasks + ' main-thread tasks over 50 ms, the longest ' +
                 Math.round(figures.longestTask) + ' ms' : 'no main-thread task over 50 ms'));
});
const code = (text) => coder.evaluate((t) => LevelLink.encode(t), text);

// The tabs the case under way opened, closed when it ends; their script
// errors, and what their Content-Security-Policy stopped.
let opened = [], errors = [], violations = [];
// A new tab, in front, that notes its script errors, what its
// Content-Security-Policy stops, and its main thread's long tasks.
async function newPage() {
  const page = await browser.newPage();
  opened.push(page);
  page.on('pageerror', (error) => errors.push(error.message));
  await page.evaluateOnNewDocument(() => {
    window.cspViolations = [];
    document.addEventListener('securitypolicyviolation',
                              (event) => window.cspViolations.push(event.violatedDirective + ' ' + event.blockedURI));
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push({ start: entry.startTime, ms: entry.duration });
    }).observe({ type: 'longtask', buffered: true });
  });
  return page;
}
// Every case ends with no script error in its tabs and nothing they did
// against the Content-Security-Policy.
function editorTest(name, body) {
  test(name, async () => {
    failed = [];
    opened = [];
    errors = [];
    violations = [];
    try {
      await body();
      for (const page of opened)
        if (!page.isClosed()) violations.push(...await page.evaluate(() => window.cspViolations));
      check(violations.length === 0 && errors.length === 0, 'no script error and nothing against the Content-Security-Policy',
            violations.concat(errors).join(', '));
    } finally {
      for (const page of opened) if (!page.isClosed()) await page.close();
    }
    assert.deepStrictEqual(failed, [], 'checks failed');
  });
}
// The editor, once it has drawn its level with the game's art and checked it.
async function ready(page) {
  await page.waitForFunction(() => window.editor && window.editor.ready && window.editor.check !== null &&
                             window.editor.artMs !== null, { timeout: 30000 });
}
// The editor on `level`, opened by its link.
async function editorWith(level) {
  const page = await newPage();
  await page.goto(origin + '/editor.html#level=' + await code(level));
  await ready(page);
  return page;
}
// The solver's answers for the level in the editor, in `seconds` at most.
async function findRoutes(page, seconds) {
  await page.click('#budget', { clickCount: 3 });
  await page.keyboard.type(String(seconds));
  await page.click('#solve');
  await page.waitForFunction(() => document.getElementById('stop').hidden, { timeout: 30000 });
  return page.evaluate(() => window.editor.answers);
}

editorTest('the editor opens on the shipped level, which the game can play', async () => {
  const page = await newPage();
  await page.goto(origin + '/editor.html');
  await ready(page);
  figures.firstFrameMs = await page.evaluate(() => window.editor.firstFrameMs);
  figures.artMs = await page.evaluate(() => window.editor.artMs);
  check(await levelText(page) === fs.readFileSync(path.join(site, 'map.txt'), 'utf8') &&
        (await problems(page)).length === 0, 'the editor opens on the shipped level, which the game can play');
  await settled(page);
  await page.screenshot({ path: path.join(work, 'editor-shipped.png') });
});

editorTest('a level drawn from an empty grid: objected to until it can be played, a stroke one undo step, ' +
           'the art at full size, and every edit undone', async () => {
  const page = await newPage();
  await page.goto(origin + '/editor.html');
  await ready(page);
  await page.click('#new');
  await page.click('#new-width', { clickCount: 3 });
  await page.keyboard.type(String(W));
  await page.click('#new-height', { clickCount: 3 });
  await page.keyboard.type(String(H));
  await page.click('#make');
  check(await levelText(page) === emptyText, 'a new empty level of the size asked for');
  let edits = 0;
  await tile(page, '9');
  await page.keyboard.press('r');
  await drag(page, [0, 0], [W - 1, 0]);
  await drag(page, [0, FLOOR + 1], [W - 1, FLOOR + 1]);
  await drag(page, [0, 1], [0, FLOOR]);
  edits += 3;
  const noKnight = (await problems(page)).filter((p) => /no knight/.test(p.text));
  check(noKnight.length === 1 && await page.$eval('#play', (b) => b.disabled),
        "without a knight, the loader's objection, and no play", noKnight.map((p) => p.text).join(' | '));
  await tile(page, 'x');
  await click(page, KNIGHT, FLOOR);
  await tile(page, 'a');
  await click(page, FLOWER, FLOOR);
  await tile(page, 'e');
  await click(page, HORSE, FLOOR);
  edits += 3;
  let now = await problems(page);
  check(!now.some((p) => /no knight/.test(p.text)) && now.some((p) => /princess/.test(p.text)),
        'with the knight placed, his objection ends and the missing princess is objected to',
        now.map((p) => p.text).join(' | '));
  // The right wall is still open: an objection on a cell.
  const onCell = now.filter((p) => p.row >= 0 && p.column >= 0);
  check(onCell.length > 0, 'the open border is objected to on a cell', onCell.map((p) => p.row + ',' + p.column).join(' '));
  if (onCell.length) {
    const where = await cellPoint(page, onCell[0].column, onCell[0].row);
    await page.mouse.move(where.x, where.y);
    await settled(page);
    check((await page.$eval('#grid', (grid) => grid.title)).includes(onCell[0].text), "the cell's objection shows on hover");
    await page.screenshot({ path: path.join(work, 'editor-objection.png') });
    await page.evaluate(() => { window.editor.view.x += 500; window.editor.view.y -= 300; });
    await page.click('#problems button');
    const centre = await cellPoint(page, onCell[0].column, onCell[0].row);
    const box = await page.$eval('#grid', (grid) => grid.getBoundingClientRect().toJSON());
    check(Math.abs(centre.x - (box.left + box.width / 2)) < 40 && Math.abs(centre.y - (box.top + box.height / 2)) < 40,
          "clicking an objection in the list brings its cell to the grid's centre");
  }
  // The right wall as one paint stroke: one undo takes it all away.
  await tile(page, '9');
  await page.keyboard.press('b');
  await drag(page, [W - 1, 1], [W - 1, FLOOR]);
  edits += 1;
  const walled = await levelText(page);
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  const undone = await levelText(page);
  await page.keyboard.press('y');
  await page.keyboard.up('Control');
  const redone = await levelText(page);
  await page.click('#undo');
  const undoneByButton = await levelText(page);
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('z');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  check(undone.split('\n').every((row) => !row || row.endsWith('.') || row === '9'.repeat(W)) &&
        redone === walled && undoneByButton === undone && await levelText(page) === walled,
        'a stroke is one undo step (Ctrl+Z, the button), and Ctrl+Y or Ctrl+Shift+Z brings it back');
  now = await problems(page);
  check(now.length === 1 && /princess/.test(now[0].text), 'with the border closed, only the princess is missing',
        now.map((p) => p.text).join(' | '));
  await tile(page, 'y');
  await click(page, PRINCESS, FLOOR);
  edits += 1;
  now = await problems(page);
  const verdict = await page.$eval('#verdict', (p) => p.textContent);
  check(now.length === 0 && verdict === 'The game can play this level.' && !await page.$eval('#play', (b) => b.disabled),
        'with the princess placed, the game can play the level, and says so', verdict);
  const level = await levelText(page);
  check(level === LEVEL, 'the drawn level is the text meant', JSON.stringify(level));

  // At full size, the game's pixels where the game puts them: a wall
  // filling its tile, the knight standing on his with his head in the tile
  // above.
  await page.keyboard.down('Control');
  for (let i = 0; i < 3; i++) await page.keyboard.press('Equal');
  await page.keyboard.up('Control');
  await page.mouse.move(1, 1);
  // The level's top-left corner into sight.
  for (let i = 0; i < 8 && await page.evaluate(() => window.editor.view.x >= 0); i++) await page.keyboard.press('ArrowLeft');
  for (let i = 0; i < 8 && await page.evaluate(() => window.editor.view.y >= 0); i++) await page.keyboard.press('ArrowUp');
  await settled(page);
  const art = await page.evaluate(async (knightColumn, floor) => {
    const grid = document.getElementById('grid');
    const view = window.editor.view;
    const shown = (x, y) => Array.from(grid.getContext('2d').getImageData(Math.round(x - view.x), Math.round(y - view.y), 1, 1).data);
    const own = async (name, x, y) => {
      const image = new Image();
      image.src = 'art/' + name + '.png';
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      c.getContext('2d').drawImage(image, 0, 0);
      return Array.from(c.getContext('2d').getImageData(x, y, 1, 1).data);
    };
    // A solid pixel of the knight's upper half (the tile above his).
    const spots = [[40, 20], [48, 30], [30, 40], [56, 24], [44, 50]];
    let knight = null;
    for (const [x, y] of spots) {
      const mine = await own('knight_idle_1', x, y);
      if (mine[3] === 255) {
        knight = [mine, shown(knightColumn * 64 + x, (floor + 1) * 64 - 128 + y)];
        break;
      }
    }
    return { zoom: view.zoom, wall: [await own('wall_full', 21, 37), shown(21, 37)], knight: knight };
  }, KNIGHT, FLOOR);
  check(art.zoom === 1 && art.wall[0].join() === art.wall[1].join() && art.knight && art.knight[0].join() === art.knight[1].join(),
        "at zoom 1 the grid shows the art's own pixels, the knight a tile above his", JSON.stringify(art));

  // And every edit undone: the empty grid again.
  await page.focus('#grid');
  await page.keyboard.down('Control');
  for (let i = 0; i < edits; i++) await page.keyboard.press('z');
  await page.keyboard.up('Control');
  check(await levelText(page) === emptyText, 'undoing every edit leads back to the empty grid');
});

editorTest('P plays the level in the game, D walks to an ending, and back in the editor all is as it was', async () => {
  const page = await editorWith(LEVEL);
  await page.evaluate(() => { window.editor.view.x += 37; });
  const viewBefore = await page.evaluate(() => JSON.stringify(window.editor.view));
  await page.keyboard.press('p');
  const frame = await gameFrame(page);
  const start = await frame.evaluate(() => [Module._orvellin_screen(), Module._orvellin_knight_x(), window.orvellin.error]);
  check(start[0] === 0 && start[1] === KNIGHT * 64 && start[2] === null, 'P plays the level in the game, the knight where he was drawn',
        start.join(' '));
  await page.keyboard.press('Enter');
  await page.keyboard.down('d');
  const ended = await frame.waitForFunction(() => Module._orvellin_screen() === 3, { timeout: 20000 }).then(() => true, () => false);
  await page.keyboard.up('d');
  check(ended, 'walking right with D in the game reaches the princess and an ending');
  await page.screenshot({ path: path.join(work, 'editor-playing.png') });
  await page.click('#back');
  check(await page.$('#game') === null && await page.$eval('#overlay', (o) => o.hidden) &&
        await levelText(page) === LEVEL && await page.evaluate(() => JSON.stringify(window.editor.view)) === viewBefore,
        'back in the editor, the game is gone and the editor is as it was left');
});

editorTest('routes: found where the gifts allow, with the native solver\'s frames, impossible where they do not', async () => {
  const page = await editorWith(LEVEL);
  const answers = await findRoutes(page, 20);
  const outcomes = ['all', 'star', 'impressed', 'tasteful'].map((e) => e + ' ' + (answers[e] ? answers[e].outcome : 'none'));
  check(outcomes.join(', ') === 'all impossible, star impossible, impressed found, tasteful found',
        'the solver finds the tasteful and impressed endings and proves the others impossible', outcomes.join(', '));
  const native = nativeFrames(LEVEL, 'impressed');
  const pageFrames = answers.impressed && answers.impressed.frames;
  check(native.frames !== null && native.frames === pageFrames, "the page's route to impressed has the native solver's frames",
        'page ' + pageFrames + ', native ' + native.frames + (native.frames === null ? ': ' + native.output.slice(0, 200) : ''));
  await settled(page);
  await page.screenshot({ path: path.join(work, 'editor-routes.png') });
});

editorTest('a found route, watched in the game, ends on its ending', async () => {
  const page = await editorWith(LEVEL);
  await findRoutes(page, 20);
  await page.click('#answers li[data-ending="impressed"] .watch');
  const frame = await gameFrame(page);
  // The route's replay ends on the end screen and writes its last frame.
  const watched = await frame.waitForFunction(() => Module._orvellin_screen() === 3, { timeout: 60000 })
    .then(() => frame.waitForFunction(() => window.orvellin.trace.length > 0 || window.orvellin.error !== null,
                                      { timeout: 30000 }))
    .then(() => true, () => false);
  const last = await frame.evaluate(() => [window.orvellin.error, window.orvellin.trace[window.orvellin.trace.length - 1] || '']);
  check(watched && last[0] === null && last[1].includes(IMPRESSED), 'the watched route ends on the impressed ending',
        last[0] || last[1].slice(-160));
  await page.click('#back');
});

editorTest('a change marks the answers stale, and undone they are for the level again', async () => {
  const page = await editorWith(LEVEL);
  await findRoutes(page, 20);
  await tile(page, 'k');
  await click(page, 5, 2);
  check(await page.$eval('#answers', (list) => list.className === 'stale' && list.textContent.includes('stale: the level changed')),
        'a change marks the answers stale');
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  check(await page.$eval('#answers', (list) => list.className === '') && await levelText(page) === LEVEL,
        'undone, the answers are for the level again');
});

editorTest('on the shipped level, a short budget bounds the whole search, its progress ticking, and an edit stops ' +
           'a search under way', async () => {
  // The shipped level keeps the solver busy for a while.
  const busy = await newPage();
  await busy.goto(origin + '/editor.html');
  await busy.waitForFunction(() => window.editor && window.editor.ready && window.editor.check !== null, { timeout: 30000 });
  await busy.click('#budget', { clickCount: 3 });
  await busy.keyboard.type('6');
  const solveStart = await busy.evaluate(() => performance.now());
  await busy.click('#solve');
  const searching = (s) => new RegExp('^Searching for the (all|star|impressed|tasteful) ending \\([1-4] of 4\\) · ' + s + ' s$');
  const ticks = await busy.waitForFunction((re) => new RegExp(re).test(document.getElementById('progress').textContent),
                                           { timeout: 10000 }, searching(1).source)
    .then(() => busy.waitForFunction((re) => new RegExp(re).test(document.getElementById('progress').textContent),
                                     { timeout: 10000 }, searching(4).source))
    .then(() => true, () => false);
  check(ticks, 'the progress line names the ending searched, its seconds ticking',
        await busy.$eval('#progress', (p) => p.textContent));
  await busy.waitForFunction(() => document.getElementById('stop').hidden, { timeout: 20000 }).catch(() => {});
  const solveEnd = await busy.evaluate(() => performance.now());
  const tasks = await busy.evaluate((a, b) => window.longTasks.filter((t) => t.start >= a && t.start <= b), solveStart, solveEnd);
  figures.longestTask = tasks.reduce((most, t) => Math.max(most, t.ms), 0);
  figures.longTasks = tasks.length;
  figures.solveSeconds = (solveEnd - solveStart) / 1000;
  // The whole search within its budget, and what was not found said so.
  const open = await busy.$$eval('#answers li', (items) => items.filter((li) => /not found within the time budget/.test(li.textContent))
    .map((li) => li.dataset.ending + ': ' + li.querySelector('.line').textContent));
  check(figures.solveSeconds < 6 + 2 && open.length > 0 && open.every((line) => /time budget \(\d+ states\)/.test(line)),
        "a short budget bounds the whole search, and an ending not found says so with the solver's line",
        figures.solveSeconds.toFixed(1) + ' s; ' + open.join(' | ').slice(0, 200));
  await busy.screenshot({ path: path.join(work, 'editor-not-found.png') });
  // Another search, stopped by an edit.
  await busy.click('#solve');
  await busy.waitForFunction((re) => new RegExp(re).test(document.getElementById('progress').textContent),
                             { timeout: 10000 }, searching(1).source).catch(() => {});
  await tile(busy, 'k');
  await click(busy, 20, 5);
  const stopped = await busy.evaluate(() => [document.getElementById('stop').hidden, document.getElementById('progress').textContent]);
  check(stopped[0] && /level changed/.test(stopped[1]), 'an edit stops the search under way', stopped[1]);
});

editorTest('shared: Save map.txt downloads the level, and Copy link makes links that open it byte for byte', async () => {
  const page = await editorWith(LEVEL);
  const downloads = path.join(work, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#save');
  const saved = path.join(downloads, 'map.txt');
  for (let i = 0; i < 50 && !fs.existsSync(saved); i++) await sleep(100);
  check(fs.existsSync(saved) && fs.readFileSync(saved, 'utf8') === LEVEL, 'Save map.txt downloads the level as map.txt');
  await page.click('#link');
  await page.waitForFunction(() => document.getElementById('edit-link').value !== '', { timeout: 5000 });
  const links = await page.evaluate(() => [document.getElementById('edit-link').value, document.getElementById('play-link').value]);
  const linked = /#level=([A-Za-z0-9_.-]+)$/.exec(links[0]);
  check(linked && links[0].startsWith(origin + '/editor.html#level=') && links[1] === origin + '/index.html#level=' + linked[1],
        'Copy link makes a link to edit the level and one to play it', links.join(' '));
  const fresh = await newPage();
  await fresh.goto(links[0]);
  await fresh.waitForFunction(() => window.editor && window.editor.ready && window.editor.check !== null, { timeout: 30000 });
  check(await fresh.evaluate(() => window.editor.text()) === LEVEL, "the link opens the level, byte for byte, in a fresh page");
});

editorTest('a link that does not decode opens an empty level; Open… and a drop read files as the game does, ' +
           'and a file of too many tiles is refused', async () => {
  const broken = await newPage();
  await broken.goto(origin + '/editor.html#level=' + (await code(LEVEL)).slice(0, 9) + '!');
  await broken.waitForFunction(() => window.editor && window.editor.ready, { timeout: 30000 });
  const refused = await broken.evaluate(() => [window.editor.text(), document.getElementById('message').textContent]);
  check(refused[0] === ('.'.repeat(16) + '\n').repeat(10) && refused[1] !== '' && !refused[1].includes('\n'),
        'a link that does not decode says so in one line and opens an empty level', refused[1]);
  // Files opened as the game reads them (its loader's own cases are in
  // tests/sim/level_grid_test.cpp): as wide as the first row, a column a
  // UTF-8 character; the NULs of UTF-16 text are columns of empty space.
  const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('9x9\r\n9y9\r\n', 'utf16le')]);
  const files = [
    ['a file that starts with FF FE', utf16, '..9.x.9.\n........\n.9.y.9..\n........\n........\n'],
    ['1,000 bytes of 0x80 before the knight', Buffer.concat([Buffer.alloc(1000, 0x80), Buffer.from('x\n')]), 'x\n'],
    ['rows longer and shorter than the first', Buffer.from('99...\r\n9x.y9...9\r\n9\r\n'), '99...\n9x.y9\n9....\n'],
  ];
  for (const [what, bytes, expected] of files) {
    const file = path.join(work, 'opened.txt');
    fs.writeFileSync(file, bytes);
    await (await broken.$('#file')).uploadFile(file);
    await broken.waitForFunction((expected) => window.editor.text() === expected, { timeout: 5000 }, expected).catch(() => {});
    const got = await broken.evaluate(() => window.editor.text());
    check(got === expected, 'Open… reads ' + what + ' as the game plays it', JSON.stringify(got));
  }
  // A file dropped on the page opens too.
  const dropped = path.join(work, 'dropped.txt');
  fs.writeFileSync(dropped, '9y\n9x\n');
  const target = await cellPoint(broken, 1, 1);
  const data = { items: [], files: [dropped], dragOperationsMask: 1 };
  await broken.mouse.dragEnter(target, data);
  await broken.mouse.dragOver(target, data);
  await broken.mouse.drop(target, data);
  await broken.waitForFunction(() => window.editor.text() === '9y\n9x\n', { timeout: 5000 }).catch(() => {});
  check(await broken.evaluate(() => window.editor.text()) === '9y\n9x\n', 'a file dropped on the page opens');
  // A file of a few kilobytes that claims four million tiles (a long
  // first line, many lines) is refused, and the level stays.
  const vast = path.join(work, 'vast.txt');
  fs.writeFileSync(vast, '.'.repeat(2000) + '\n'.repeat(2000));
  await (await broken.$('#file')).uploadFile(vast);
  await broken.waitForFunction(() => /more than the editor holds/.test(document.getElementById('message').textContent),
                               { timeout: 5000 }).catch(() => {});
  const kept = await broken.evaluate(() => [window.editor.text(), document.getElementById('message').textContent]);
  check(kept[0] === '9y\n9x\n' && /2000 by 2000 tiles/.test(kept[1]), 'a file of too many tiles is refused in one line, the level kept',
        kept[1]);
});

editorTest('pick and erase; Ctrl+wheel zooms about the mouse, a drag or an arrow key moves the view; the edges ' +
           'never below a tile', async () => {
  const page = await editorWith('99...\n9x.y9\n9....\n');
  await page.keyboard.press('i');
  await click(page, 3, 1);
  await page.keyboard.press('e');
  await click(page, 1, 1);
  check(await page.$eval('#palette .on', (b) => b.dataset.ch) === 'y' &&
        await page.evaluate(() => window.editor.text()) === '99...\n9..y9\n9....\n', 'pick takes a tile into the palette, erase empties a cell');
  const zoomBefore = await page.evaluate(() => window.editor.view.zoom);
  const under = await cellPoint(page, 4, 2);
  await page.mouse.move(under.x, under.y);
  await page.keyboard.down('Control');
  await page.mouse.wheel({ deltaY: -100 });
  await page.keyboard.up('Control');
  const still = await cellPoint(page, 4, 2);
  const zoomAfter = await page.evaluate(() => window.editor.view.zoom);
  check(zoomAfter > zoomBefore && Math.abs(still.x - under.x) < 64 * zoomAfter / 2 && Math.abs(still.y - under.y) < 64 * zoomAfter / 2,
        'Ctrl+wheel zooms in about the mouse', zoomBefore + ' -> ' + zoomAfter);
  await page.mouse.down({ button: 'middle' });
  await page.mouse.move(under.x - 40, under.y - 30, { steps: 4 });
  await page.mouse.up({ button: 'middle' });
  const dragged = await cellPoint(page, 4, 2);
  await page.keyboard.press('ArrowLeft');
  const scrolled = await cellPoint(page, 4, 2);
  const textBefore = await page.evaluate(() => window.editor.text());
  await page.keyboard.down('Space');
  await page.mouse.move(scrolled.x, scrolled.y);
  await page.mouse.down();
  await page.mouse.move(scrolled.x + 20, scrolled.y + 10, { steps: 4 });
  await page.mouse.up();
  await page.keyboard.up('Space');
  const spaced = await cellPoint(page, 4, 2);
  check(Math.round(dragged.x - still.x) === -40 && Math.round(dragged.y - still.y) === -30 && scrolled.x > dragged.x &&
        Math.round(spaced.x - scrolled.x) === 20 && Math.round(spaced.y - scrolled.y) === 10 &&
        await page.evaluate(() => window.editor.text()) === textBefore,
        'the middle button, or the left with Space held, drags the level without painting; an arrow key scrolls it');
  // The edges: a level never smaller than one tile.
  for (let i = 0; i < 6; i++) await page.click('[data-edge="right"][data-step="-1"]');
  await page.click('[data-edge="top"][data-step="1"]');
  check(await page.evaluate(() => window.editor.text()) === '.\n9\n9\n9\n', 'the edges shrink and grow the level, never below a tile',
        JSON.stringify(await page.evaluate(() => window.editor.text())));
});
