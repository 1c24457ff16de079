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
// game's page does in play; and that picture shown grown by each way the
// page could grow it. All at each window size (SIZES, default "1000x720
// 1920x1080"), with the game's frames and pictures a second.
//
// usage: NODE_PATH=build-web/browser-test/node_modules node bench/page_cpu.js SITE_DIR...
// SECONDS (default 10) sets the length of each measurement, MODES the floor's.
'use strict';
const puppeteer = require('puppeteer-core');
const http = require('http');
const fs = require('fs');
const path = require('path');
const { sendFile } = require('../web/test/static_site');

const seconds = Number(process.env.SECONDS || 10);
const TICKS = 100;  // clock ticks a second, as /proc counts them

// The floor: `?idle` asks for every animation frame and does nothing in it,
// `?picture` puts a new picture on the canvas in each. The other modes show
// that picture grown to fill the room as the game's page would (the room the
// page leaves below for its status line and links), each a way the page
// could draw its smooth fit, to be set against the floor:
//   high      grown by 2 without blending onto a canvas, then drawn smoothly
//             ('high') onto a canvas of the room's device pixels
//   low       the same, drawn with 'low' (bilinear) smoothing
//   grown     grown by 2 without blending onto a canvas the browser shows
//             at the room's size, smoothly
//   css       the picture's own canvas shown at the room's size, smoothly
//   webgl     a WebGL canvas of the room's device pixels: each pixel the
//             share of the game pixels it covers (a box filter)
//   pixelated the picture's own canvas shown at the largest whole factor,
//             without smoothing
const FLOOR_PAGE = `<!doctype html><meta charset="utf-8"><title>floor</title>
<body style="margin:0;background:#000;height:100vh;display:flex;align-items:center;justify-content:center">
<canvas id="game" width="960" height="640"></canvas><canvas id="view" hidden></canvas><script>
const mode = location.search.slice(1);
const game = document.getElementById('game'), view = document.getElementById('view');
const context = game.getContext('2d', { alpha: false });
const picture = context.createImageData(960, 640);
for (let i = 3; i < picture.data.length; i += 4) picture.data[i] = 255;
const dpr = devicePixelRatio;
const room = Math.min(innerWidth * dpr / 960, (innerHeight - 56) * dpr / 640);
const w = Math.round(960 * room), h = Math.round(640 * room);
let present = function () {};
if (mode === 'high' || mode === 'low' || mode === 'grown') {
  const grown = mode === 'grown' ? view : document.createElement('canvas');
  grown.width = 1920;
  grown.height = 1280;
  const up = grown.getContext('2d', { alpha: false });
  up.imageSmoothingEnabled = false;
  let down = null;
  if (mode !== 'grown') {
    view.width = w;
    view.height = h;
    down = view.getContext('2d', { alpha: false });
    down.imageSmoothingQuality = mode;
  }
  view.hidden = false;
  game.hidden = true;
  view.style.width = w / dpr + 'px';
  view.style.height = h / dpr + 'px';
  present = function () {
    up.drawImage(game, 0, 0, 1920, 1280);
    if (down) down.drawImage(grown, 0, 0, w, h);
  };
} else if (mode === 'css') {
  game.style.width = w / dpr + 'px';
  game.style.height = h / dpr + 'px';
} else if (mode === 'pixelated') {
  const k = Math.max(1, Math.floor(room));
  game.style.imageRendering = 'pixelated';
  game.style.width = 960 * k / dpr + 'px';
  game.style.height = 640 * k / dpr + 'px';
} else if (mode === 'webgl') {
  view.width = w;
  view.height = h;
  view.style.width = w / dpr + 'px';
  view.style.height = h / dpr + 'px';
  view.hidden = false;
  game.hidden = true;
  const gl = view.getContext('webgl', { alpha: false, antialias: false });
  const shader = (type, text) => {
    const s = gl.createShader(type);
    gl.shaderSource(s, text);
    gl.compileShader(s);
    return s;
  };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER,
    'attribute vec2 corner; void main() { gl_Position = vec4(corner, 0.0, 1.0); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, 'precision highp float;' +
    'uniform sampler2D picture; uniform vec2 scale; uniform vec2 size;' +
    'void main() {' +
    '  vec2 p = vec2(gl_FragCoord.x, size.y * scale.y - gl_FragCoord.y) - 0.5;' +
    '  vec2 lo = p / scale, hi = (p + 1.0) / scale, first = floor(lo);' +
    '  vec2 next = max(hi - first - 1.0, 0.0) * scale;' +
    '  gl_FragColor = texture2D(picture, (first + 0.5 + next) / size);' +
    '}'));
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.uniform2f(gl.getUniformLocation(program, 'scale'), w / 960, h / 640);
  gl.uniform2f(gl.getUniformLocation(program, 'size'), 960, 640);
  gl.viewport(0, 0, w, h);
  present = function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, game);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  };
}
let frame = 0;
function step() {
  if (mode !== 'idle') {
    frame += 1;
    picture.data[(frame * 4) % picture.data.length] = frame & 255;
    context.putImageData(picture, 0, 0);
    present();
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

function launch(width, height) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--window-size=' + width + ',' + height],
    defaultViewport: { width: width, height: height },
  });
}

const FLOOR_MODES = (process.env.MODES || 'idle picture pixelated css grown low high webgl').split(/\s+/);

async function measureFloor(width, height) {
  const server = await serve(null);
  const browser = await launch(width, height);
  try {
    const page = await browser.newPage();
    for (const mode of FLOOR_MODES) {
      await page.goto('http://127.0.0.1:' + server.address().port + '/floor.html?' + mode);
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const frames = await page.evaluate(() => frame);
      const result = await measure(browser.process().pid);
      const rate = (await page.evaluate(() => frame) - frames) / seconds;
      console.log(width + 'x' + height + ' no game, ' + mode + ': ' + result + ', ' + Math.round(rate) + ' pictures a second');
    }
  } finally {
    await browser.close();
    server.close();
  }
}

// Game frames a second over the last measurement, as the page counts them.
async function framesOver(page, what) {
  const before = await page.evaluate(() => [Module._orvellin_frames(), Module.pictures, performance.now()]);
  const result = await what();
  const after = await page.evaluate(() => [Module._orvellin_frames(), Module.pictures, performance.now()]);
  const ms = after[2] - before[2];
  return result + ', ' + Math.round(1000 * (after[0] - before[0]) / ms) + ' frames and ' +
    Math.round(1000 * (after[1] - before[1]) / ms) + ' pictures a second';
}

async function measureSite(site, width, height) {
  const server = await serve(site);
  const browser = await launch(width, height);
  const at = width + 'x' + height + ' ' + site;
  try {
    const page = await browser.newPage();
    await page.goto('http://127.0.0.1:' + server.address().port + '/index.html');
    await page.waitForFunction(() => window.orvellin.firstFrameMs !== null, { timeout: 60000 });
    // A click, as a player's first, lets the music play.
    await page.mouse.click(width / 2, height / 2);
    if (process.env.MUTE) await page.keyboard.press('m');
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const audio = await page.evaluate(() => window.orvellin.audioState());
    const fit = await page.evaluate(() => window.orvellin.fit && window.orvellin.fit.mode);
    const pid = browser.process().pid;
    console.log(at + ': fit ' + fit + ', title (audio ' + audio + '): ' + await measure(pid));
    await page.keyboard.press('Enter');
    // Standing still: the picture changes only with the sprites' slow
    // animations, a few times a second.
    await new Promise((resolve) => setTimeout(resolve, 2000));
    console.log(at + ': play, standing still: ' + await framesOver(page, () => measure(pid)));
    // Jumping left and right: every frame a new picture, the dearest play.
    await page.keyboard.down('w');
    let right = true;
    await page.keyboard.down('d');
    const turns = setInterval(() => {
      page.keyboard.up(right ? 'd' : 'a').then(() => page.keyboard.down(right ? 'a' : 'd'));
      right = !right;
    }, 1000);
    console.log(at + ': play, jumping about: ' + await framesOver(page, () => measure(pid)));
    clearInterval(turns);
    await page.keyboard.up('w');
    await page.keyboard.up('a');
    // Walking into a wall: the picture stands still while the game runs.
    await page.keyboard.down('d');
    await new Promise((resolve) => setTimeout(resolve, 2000));
    console.log(at + ': play, walking into a wall: ' + await framesOver(page, () => measure(pid)));
    await page.keyboard.up('d');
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
  // Each size with its own floor, in the same run.
  for (const size of (process.env.SIZES || '1000x720 1920x1080').split(/\s+/)) {
    const [width, height] = size.split('x').map(Number);
    for (const site of sites) await measureSite(site, width, height);
    await measureFloor(width, height);
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
