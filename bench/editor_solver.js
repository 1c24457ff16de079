// SPDX-License-Identifier: MIT
// The level editor's solver in the browser against the native one, in one
// run: each ending of a level searched by `orvellin-solve --ending NAME`,
// one at a time, then by the editor's worker in headless chromium with the
// same budget. Prints each ending's answer (its frames when found) and
// seconds on both sides, and their ratio. Asserts nothing: wall time on a
// shared machine varies; the answers, where the search stops at its first
// route, must agree.
//
// usage: NODE_PATH=build-web/browser-test/node_modules node bench/editor_solver.js SITE_DIR ORVELLIN_SOLVE [MAP]
// MAP defaults to the site's map.txt; BUDGET (default 280) is each ending's budget.
'use strict';
const puppeteer = require('puppeteer-core');
const http = require('http');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { sendFile } = require('../web/test/static_site');

const [site, solve, mapFile] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !solve) {
  console.error('usage: node bench/editor_solver.js SITE_DIR ORVELLIN_SOLVE [MAP]');
  process.exit(2);
}
const seconds = Number(process.env.BUDGET || 280);
const ENDINGS = ['tasteful', 'star', 'impressed', 'all'];
const level = fs.readFileSync(mapFile || path.join(site, 'map.txt'), 'utf8');

function nativeAnswer(ending) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvellin-bench-'));
  fs.writeFileSync(path.join(dir, 'map.txt'), level);
  const began = process.hrtime.bigint();
  let out;
  try {
    out = execFileSync(solve, ['--ending', ending, '--seconds', String(seconds), '--out', dir], { cwd: dir }).toString();
  } catch (error) {
    out = String(error.stdout);  // not found or impossible: a status of its own
  }
  const took = Number(process.hrtime.bigint() - began) / 1e9;
  fs.rmSync(dir, { recursive: true, force: true });
  const found = /found: (\d+) frames/.exec(out);
  return { answer: found ? found[1] + ' frames' : out.split(': ')[1] || out.trim(), seconds: took };
}

// A page of the site's origin with nothing running in it but the worker.
function serve() {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (url === '/bench.html') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><title>bench</title>');
      return;
    }
    sendFile(site, url, response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function pageAnswers() {
  const server = await serve();
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(0);
    await page.goto('http://127.0.0.1:' + server.address().port + '/bench.html');
    return await page.evaluate((text, endings, budget) => new Promise((resolve) => {
      const worker = new Worker('solver-worker.js');
      const answers = {};
      let began = performance.now();
      worker.onmessage = (event) => {
        const m = event.data;
        if (m.type === 'progress') began = performance.now();
        if (m.type === 'result')
          answers[m.ending] = { answer: m.outcome === 'found' ? m.frames + ' frames' : m.line,
                                seconds: (performance.now() - began) / 1000 };
        if (m.type === 'error') answers.error = m.text;
        if (m.type === 'done' || m.type === 'error') resolve(answers);
      };
      worker.postMessage({ type: 'solve', level: text, endings: endings, seconds: budget });
    }), level, ENDINGS, seconds);
  } finally {
    await browser.close();
    server.close();
  }
}

(async () => {
  const native = {};
  for (const ending of ENDINGS) native[ending] = nativeAnswer(ending);
  const page = await pageAnswers();
  if (page.error) console.log('page error: ' + page.error);
  console.log('ending | native | s | page | s | page/native');
  for (const ending of ENDINGS) {
    const n = native[ending], p = page[ending] || { answer: '-', seconds: NaN };
    console.log([ending, n.answer, n.seconds.toFixed(1), p.answer, p.seconds.toFixed(1),
                 (p.seconds / n.seconds).toFixed(2)].join(' | '));
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
