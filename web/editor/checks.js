// SPDX-License-Identifier: MIT
// Browser only: the game itself, compiled without a window
// (orvellin-editor.js): its reader opens every level, and its checks run
// after every edit, their objections listed and drawn on their cells.
const $ = (id) => document.getElementById(id);

// ed: doc, api, say, redraw, view, drag (the tools'), showTitle (the
// tools'). Adds read, startChecks, beforeFrame, cellProblems, problemsAt,
// playable, flash and checkLater.
export function installChecks(ed) {
  const { api } = ed;
  let checker = null;
  let checkPending = false;
  let checkMs = 0;

  // A level's bytes, or a text, read by the game's own reader, so that the
  // editor holds the level the game will play: as wide as its first row, a
  // column per character of UTF-8 text, a byte-order mark skipped, the
  // last knight and princess kept. Throws the reader's one-line refusal.
  function read(source) {
    if (!checker) throw new Error("the game's reader (orvellin-editor.js) did not load");
    const bytes = typeof source === 'string' ? new TextEncoder().encode(source) : source;
    const at = checker._malloc(Math.max(1, bytes.length));
    let answer;
    try {
      checker.HEAPU8.set(bytes, at);
      answer = JSON.parse(checker.ccall('orvellin_level', 'string', ['number', 'number'], [at, bytes.length]));
    } finally {
      checker._free(at);
    }
    if (answer.error) throw new Error(answer.error);
    return answer.rows.map((row) => Array.from(row));
  }
  function checkLater() {
    checkPending = true;
  }
  // A check that takes more than a frame (a level of many thousands of
  // tiles) waits for the end of a drag, so that the stroke keeps up.
  function beforeFrame() {
    if (checkPending && !(ed.drag && checkMs > 16)) runCheck();
  }
  function runCheck() {
    checkPending = false;
    if (!checker) return;
    try {
      const began = performance.now();
      api.check = JSON.parse(checker.ccall('orvellin_check', 'string', ['string'], [ed.doc.text()]));
      checkMs = performance.now() - began;
    } catch (error) {
      api.check = null;
      $('play').disabled = true;
      ed.say("The game's checks failed: " + error.message);
      return;
    }
    showProblems();
  }
  const cellProblems = () => (api.check ? api.check.problems.filter((p) => p.row >= 0 && p.column >= 0) : []);
  const playable = () => api.check !== null && api.check.problems.length === 0;
  function showProblems() {
    const list = $('problems');
    list.textContent = '';
    const good = playable();
    $('verdict').textContent = good ? 'The game can play this level.'
      : 'The game cannot play this level yet:';
    $('verdict').className = good ? 'good' : '';
    for (const problem of api.check.problems) list.appendChild(problemItem(problem));
    $('play').disabled = !good;
    ed.showTitle();
  }
  function problemItem(problem) {
    const item = document.createElement('li');
    if (problem.row < 0 || problem.column < 0) {
      const line = document.createElement('div');
      line.className = 'whole';
      line.textContent = problem.text;
      item.appendChild(line);
      return item;
    }
    const button = document.createElement('button');
    button.type = 'button';
    // Rows counted as the lines of map.txt are.
    button.textContent = 'Line ' + (problem.row + 1) + ', column ' + (problem.column + 1) + ': ' + problem.text;
    button.addEventListener('click', function () {
      ed.flash = problem;
      ed.view.centreOn(problem.column, problem.row);
    });
    item.appendChild(button);
    return item;
  }
  function problemsAt(cell) {
    return cellProblems().filter((p) => p.row === cell.r && p.column === cell.c).map((p) => p.text);
  }
  // The first level waits for the module: it is read by it.
  function startChecks() {
    if (typeof window.OrvellinEditor !== 'function') {
      $('verdict').textContent = "The game's checks did not load (orvellin-editor.js): the level cannot be checked.";
      return Promise.resolve();
    }
    return window.OrvellinEditor().then(function (module) {
      checker = module;
      checkPending = true;
      ed.redraw();
    }, function (error) {
      $('verdict').textContent = "The game's checks could not start: " + (error && error.message || error);
    });
  }
  ed.flash = null;
  Object.assign(ed, { read, startChecks, beforeFrame, cellProblems, problemsAt, playable, checkLater });
}
