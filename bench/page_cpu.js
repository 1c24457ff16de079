// SPDX-License-Identifier: MIT
// The browser page's CPU, for each site given: headless chromium's processes
// (the page's renderer, the GPU process, the rest) over SECONDS at the still
// title, over SECONDS of play standing still (the sprites' animations alone
// change the picture), jumping left and right (every frame a new picture)
// and walking into a wall (the picture mostly still while the game runs), as
// a share of one core. Sites given together are measured in one run, one
// after the other, so their figures compare. Asserts nothing: wall time on a
// shared machine varies.
//
// Then, as the floor any page pays in the same browser, a page with no game
// at all: a loop of animation frames that draws nothing, and one that hands
// a 960 x 640 canvas a new picture (one pixel changed) every frame, as the
// game's page does in play.
//
// usage: NODE_PATH=build-web/browser-test/node_modules node bench/page_cpu.js SITE_DIR...
// SECONDS (default 10) sets the length of each measurement.
'use strict';
const puppeteer = require('puppeteer-core');
const http = require('http');
const fs = require('fs');
const path = require('path');
const { sendFile } = require('../web/test/static_site');

const seconds = Number(process.env.SECONDS || 10);
const TICKS = 100;  // clock ticks a second, as /proc counts them

// The floor: `?idle` asks for every animation frame and does nothing in it,
// `?picture` puts a new picture on the canvas in each.
const FLOOR_PAGE = `<!doctype html><meta charset="utf-8"><title>floor</title>
<body style="margin:0;background:#000"><canvas width="960" height="640"></canvas><script>
const context = document.querySelector('canvas').getContext('2d', { alpha: false });
const picture = context.createImageData(960, 640);
const draw = location.search === '?picture';
let frame = 0;
function step() {
  if (draw) {
    frame += 1;
    picture.data[(frame * 4) % picture.data.length] = frame & 255;
    context.putImageData(picture, 0, 0);
  }
  requestAnimationFrame(step);
}
requestAnimationFrame(step);
</script>`;

function serve(site) {
  const server = http.createServer((request, response) => {
    if (site === null) {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(FLOOR_PAGE);
      return;
    }
    sendFile(site, decodeURIComponent(new URL(request.url, 'http://x').pathname), response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// CPU ticks of the browser's processes by kind.
function ticks(rootPid) {
  const all = fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p));
  const parent = new Map();
  for (const pid of all) {
    try {
      const stat = fs.readFileSync('/proc/' + pid + '/stat', 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(pid, { ppid: fields[1], cpu: Number(fields[11]) + Number(fields[12]) });
    } catch (error) { /* gone meanwhile */ }
  }
  const inBrowser = (pid) => {
    for (let p = pid; p && p !== '0' && p !== '1'; p = parent.get(p) && parent.get(p).ppid)
      if (p === String(rootPid)) return true;
    return false;
  };
  const sums = { renderer: 0, gpu: 0, rest: 0 };
  for (const [pid, info] of parent) {
    if (!inBrowser(pid)) continue;
    let kind = 'rest';
    try {
      const cmd = fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8');
      if (cmd.includes('--type=renderer')) kind = 'renderer';
      else if (cmd.includes('--type=gpu-process')) kind = 'gpu';
    } catch (error) { /* gone meanwhile */ }
    sums[kind] += info.cpu;
  }
  return sums;
}

async function measure(pid) {
  const before = ticks(pid);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = ticks(pid);
  const share = (kind) => (100 * (after[kind] - before[kind]) / TICKS / seconds).toFixed(1) + ' %';
  return 'page ' + share('renderer') + ', GPU process ' + share('gpu') + ', the rest ' + share('rest');
}

function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--window-size=1000,720'],
    defaultViewport: { width: 1000, height: 720 },
  });
}

async function measureFloor() {
  const server = await serve(null);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    for (const [mode, what] of [['idle', 'a frame loop drawing nothing'], ['picture', 'a new picture every frame']]) {
      await page.goto('http://127.0.0.1:' + server.address().port + '/floor.html?' + mode);
      await new Promise((resolve) => setTimeout(resolve, 2000));
      console.log('no game, ' + what + ': ' + await measure(browser.process().pid));
    }
  } finally {
    await browser.close();
    server.close();
  }
}

async function main() {
  const sites = process.argv.slice(2).map((p) => path.resolve(p));
  if (!sites.length) {
    console.error('usage: node bench/page_cpu.js SITE_DIR...');
    process.exit(2);
  }
  for (const site of sites) {
    const server = await serve(site);
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.goto('http://127.0.0.1:' + server.address().port + '/index.html');
      await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 60000 });
      // A click, as a player's first, lets the music play.
      await page.mouse.click(500, 300);
      if (process.env.MUTE) await page.keyboard.press('m');
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const audio = await page.evaluate(() => window.orvellin.audioState());
      console.log(site + ': title (audio ' + audio + '): ' + await measure(browser.process().pid));
      await page.keyboard.press('Enter');
      // Standing still: the picture changes only with the sprites' slow
      // animations, a few times a second.
      await new Promise((resolve) => setTimeout(resolve, 2000));
      console.log(site + ': play, standing still: ' + await measure(browser.process().pid));
      // Jumping left and right: every frame a new picture, the dearest play.
      await page.keyboard.down('w');
      let right = true;
      await page.keyboard.down('d');
      const turns = setInterval(() => {
        page.keyboard.up(right ? 'd' : 'a').then(() => page.keyboard.down(right ? 'a' : 'd'));
        right = !right;
      }, 1000);
      console.log(site + ': play, jumping about: ' + await measure(browser.process().pid));
      clearInterval(turns);
      await page.keyboard.up('w');
      await page.keyboard.up('a');
      // Walking into a wall: the picture stands still while the game runs.
      await page.keyboard.down('d');
      await new Promise((resolve) => setTimeout(resolve, 2000));
      console.log(site + ': play, walking into a wall: ' + await measure(browser.process().pid));
      await page.keyboard.up('d');
    } finally {
      await browser.close();
      server.close();
    }
  }
  await measureFloor();
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
