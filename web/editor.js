// SPDX-License-Identifier: MIT
// Browser only: the level editor. It draws map.txt with the game's art, edits
// it, asks the game's own checks after every edit, plays the level in the
// game's page, asks the solver for a route to each ending, and passes the
// level on as a file or a link.
//
// editor.html#level=CODE opens the level of a link (level-link.js's code).
// What the tests read is on window.editor.
'use strict';
(function () {
  // The game's facts (orvellin-tables.js, written by the build from the
  // game's own tables): its tiles, their art and letters, the endings.
  const GAME = window.OrvellinTables;
  const TILE = GAME.tile;
  const EMPTY = GAME.empty;
  // How the editor draws and keys a tile of each of the game's layers.
  const DRAWN = { background: 'back', wall: 'wall', gift: 'gift', knight: 'figure', princess: 'figure' };
  const KIND = { wall: 'Wall: ', gift: 'Gift: ' };
  const title = (t) => (KIND[t.layer] ? KIND[t.layer] + t.words : t.words[0].toUpperCase() + t.words.slice(1));
  // Each tile the level file knows, in the table's order. Its key: a digit
  // for a digit's tile, Shift and its letter for the others, the empty
  // letter for empty space.
  const TILES = GAME.tiles.map((t) => ({ ch: t.letter, label: t.words, name: title(t), image: t.art,
                                         layer: DRAWN[t.layer] }))
    .concat([{ ch: EMPTY, label: 'empty', name: 'Empty', image: null, layer: null }]);
  const BY_CHAR = new Map(TILES.map((t) => [t.ch, t]));
  // The game keeps one knight and one princess: the last read. Placing one
  // moves it, so that the level shows what will be played.
  const ONLY_ONE = new Set(GAME.tiles.filter((t) => t.layer === 'knight' || t.layer === 'princess').map((t) => t.letter));
  // Drawn back to front, as the game does: the moon, walls, gifts, figures.
  const LAYERS = ['back', 'wall', 'gift', 'figure'];
  const ZOOMS = [1 / 8, 3 / 16, 1 / 4, 3 / 8, 1 / 2, 3 / 4, 1];
  const ZOOM_NAMES = ['1/8', '3/16', '1/4', '3/8', '1/2', '3/4', '1'];
  const ENDINGS = GAME.endings.map((ending) => ending.name);
  const ENDING_WHAT = Object.fromEntries(GAME.endings.map((ending) => [ending.name, ending.earnedBy]));
  // A level file is a few kilobytes; this is far more than any, and far
  // less than would trouble the page.
  const MOST_BYTES = 4 * 1024 * 1024;

  const $ = (id) => document.getElementById(id);
  const canvas = $('grid');
  const ctx = canvas.getContext('2d');
  const api = window.editor = { firstFrameMs: null, artMs: null, check: null, answers: {}, ready: false };

  // --- The level: rows of single characters, all of one length.
  let grid = [[EMPTY]];
  const width = () => grid[0].length;
  const height = () => grid.length;
  const levelText = (rows) => rows.map((row) => row.join('') + '\n').join('');
  const text = () => levelText(grid);
  api.text = text;

  // Read by the game's own reader (through the editor's module), so that
  // the editor holds the level the game will play: as wide as its first
  // row, a column per character of UTF-8 text, a byte-order mark skipped,
  // the last knight and princess kept. `source` is a level file's bytes,
  // or a text. Throws the reader's one-line refusal.
  function parseLevel(source) {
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
  function emptyLevel(w, h) {
    return Array.from({ length: h }, () => new Array(w).fill(EMPTY));
  }

  // --- Undo: whole texts, one per finished edit (a drag is one edit).
  const undos = [], redos = [];
  let before = null;
  function begin() {
    if (before === null) before = text();
  }
  function commit() {
    if (before !== null && before !== text()) {
      undos.push(before);
      redos.length = 0;
    }
    before = null;
    showHistory();
  }
  function restore(from, to) {
    if (!from.length || before !== null) return;
    to.push(text());
    grid = parseLevel(from.pop());
    levelChanged();
    showHistory();
  }
  function showHistory() {
    $('undo').disabled = !undos.length;
    $('redo').disabled = !redos.length;
  }

  // A whole new level, as one edit (or the first, which has none to undo).
  // False when the level is refused (and said why): the editor keeps the
  // level it had, or, at its start, opens an empty one.
  function load(source, first) {
    let rows;
    try {
      rows = parseLevel(source);
    } catch (error) {
      say('The level was not opened: ' + error.message + '.');
      if (!first) return false;
      rows = emptyLevel(16, 10);
    }
    if (!first) begin();
    grid = rows;
    if (!first) commit();
    fitZoom();
    levelChanged();
    return true;
  }

  function setCell(c, r, ch) {
    if (r < 0 || c < 0 || r >= height() || c >= width() || grid[r][c] === ch) return;
    if (ONLY_ONE.has(ch)) {
      for (const row of grid)
        for (let i = 0; i < row.length; i++) if (row[i] === ch) row[i] = EMPTY;
    }
    grid[r][c] = ch;
    levelChanged();
  }
  function fillRect(a, b, ch) {
    if (ONLY_ONE.has(ch)) {
      setCell(b.c, b.r, ch);
      return;
    }
    for (let r = Math.min(a.r, b.r); r <= Math.max(a.r, b.r); r++)
      for (let c = Math.min(a.c, b.c); c <= Math.max(a.c, b.c); c++) setCell(c, r, ch);
  }

  // Grows (step 1) or shrinks (step -1) the level by a row or column at one
  // edge; never below one tile. The view follows an edge added at the top or
  // left, so that the tiles stay where they were on screen.
  function resize(edge, step) {
    const rows = edge === 'top' || edge === 'bottom';
    if (step < 0 && (rows ? height() : width()) === 1) return;
    begin();
    if (edge === 'top') step > 0 ? grid.unshift(new Array(width()).fill(EMPTY)) : grid.shift();
    if (edge === 'bottom') step > 0 ? grid.push(new Array(width()).fill(EMPTY)) : grid.pop();
    for (const row of edge === 'left' || edge === 'right' ? grid : []) {
      if (edge === 'left') step > 0 ? row.unshift(EMPTY) : row.shift();
      else step > 0 ? row.push(EMPTY) : row.pop();
    }
    if (edge === 'top') view.y += step * TILE * view.zoom;
    if (edge === 'left') view.x += step * TILE * view.zoom;
    commit();
    levelChanged();
  }

  // --- The view: CSS pixels of the zoomed level scrolled past the canvas's
  // top-left corner, and the zoom (screen pixels per level pixel).
  const view = { x: 0, y: 0, zoom: 1 / 4 };
  function zoomTo(index, cx, cy) {
    const zoom = ZOOMS[Math.max(0, Math.min(ZOOMS.length - 1, index))];
    if (cx === undefined) {
      cx = canvas.clientWidth / 2;
      cy = canvas.clientHeight / 2;
    }
    // The level's point under (cx, cy) stays there.
    view.x = (view.x + cx) / view.zoom * zoom - cx;
    view.y = (view.y + cy) / view.zoom * zoom - cy;
    view.zoom = zoom;
    $('zoom').textContent = ZOOM_NAMES[ZOOMS.indexOf(zoom)];
    redraw();
  }
  function zoomBy(step, cx, cy) {
    zoomTo(ZOOMS.indexOf(view.zoom) + step, cx, cy);
  }
  // The largest zoom up to 1/2 that shows the whole level, centred.
  function fitZoom() {
    let index = 0;
    while (index < 4 && fits(ZOOMS[index + 1])) index++;
    view.zoom = ZOOMS[index];
    $('zoom').textContent = ZOOM_NAMES[index];
    view.x = (width() * TILE * view.zoom - canvas.clientWidth) / 2;
    view.y = (height() * TILE * view.zoom - canvas.clientHeight) / 2;
    redraw();
  }
  function fits(zoom) {
    return width() * TILE * zoom <= canvas.clientWidth && height() * TILE * zoom <= canvas.clientHeight;
  }
  // Some of the level always stays in sight.
  function clampView() {
    const keep = 48;
    view.x = Math.min(Math.max(view.x, keep - canvas.clientWidth), width() * TILE * view.zoom - keep);
    view.y = Math.min(Math.max(view.y, keep - canvas.clientHeight), height() * TILE * view.zoom - keep);
  }
  function scrollBy(dx, dy) {
    view.x += dx;
    view.y += dy;
    redraw();
  }
  function centreOn(c, r) {
    view.x = (c + 0.5) * TILE * view.zoom - canvas.clientWidth / 2;
    view.y = (r + 0.5) * TILE * view.zoom - canvas.clientHeight / 2;
    redraw();
  }
  // The cell under a mouse event, in or out of the level.
  function cellAt(event) {
    const box = canvas.getBoundingClientRect();
    const size = TILE * view.zoom;
    return { c: Math.floor((event.clientX - box.left + view.x) / size),
             r: Math.floor((event.clientY - box.top + view.y) / size) };
  }
  const inLevel = (cell) => cell.c >= 0 && cell.r >= 0 && cell.c < width() && cell.r < height();

  // --- Drawing, at most once a refresh.
  const art = new Map();
  let artWaiting = 0;
  function loadArt() {
    for (const tile of TILES) {
      if (!tile.image) continue;
      const image = new Image();
      artWaiting += 1;
      image.onload = image.onerror = function () {
        artWaiting -= 1;
        if (artWaiting === 0) api.artMs = api.artMs || performance.now();
        redraw();
      };
      image.src = 'art/' + tile.image + '.png';
      art.set(tile.ch, image);
    }
  }
  let drawPending = false;
  let checkPending = false;
  function redraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(function () {
      drawPending = false;
      // A check that takes more than a frame (a level of many thousands of
      // tiles) waits for the end of a drag, so that the stroke keeps up.
      if (checkPending && !(drag && checkMs > 16)) runCheck();
      draw();
    });
  }
  function fitCanvas() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.round(canvas.clientWidth * dpr), h = Math.round(canvas.clientHeight * dpr);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  // Level pixels to the canvas's device pixels, rounded so that tiles meet
  // without seams and grid lines stay one pixel wide.
  let scale = 1, ox = 0, oy = 0;
  const X = (px) => Math.round(ox + px * scale);
  const Y = (py) => Math.round(oy + py * scale);

  function draw() {
    fitCanvas();
    clampView();
    const dpr = window.devicePixelRatio || 1;
    scale = view.zoom * dpr;
    ox = -view.x * dpr;
    oy = -view.y * dpr;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.imageSmoothingEnabled = false;
    ctx.fillStyle = '#08080c';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = '#121626';
    ctx.fillRect(X(0), Y(0), X(width() * TILE) - X(0), Y(height() * TILE) - Y(0));
    const seen = visibleCells();
    for (const layer of LAYERS) drawLayer(layer, seen);
    drawGridLines(seen);
    drawProblems();
    drawHover();
    if (api.firstFrameMs === null && api.ready) api.firstFrameMs = performance.now();
  }
  // The cells on screen, widened by what reaches into the screen from
  // beside it: the moon (five tiles wide, three high, drawn up from its
  // tile) and the figures (a tile up and a half to the right).
  function visibleCells() {
    const size = TILE * view.zoom;
    return {
      c0: Math.max(0, Math.floor(view.x / size)), c1: Math.min(width() - 1, Math.floor((view.x + canvas.clientWidth) / size)),
      r0: Math.max(0, Math.floor(view.y / size)), r1: Math.min(height() - 1, Math.floor((view.y + canvas.clientHeight) / size)),
    };
  }
  const layerOf = (ch) => BY_CHAR.get(ch).layer;
  function drawLayer(layer, seen) {
    const r1 = Math.min(height() - 1, seen.r1 + 2);
    const c0 = Math.max(0, seen.c0 - 5);
    for (let r = seen.r0; r <= r1; r++) {
      const row = grid[r];
      for (let c = c0; c <= seen.c1; c++) {
        if (row[c] !== EMPTY && layerOf(row[c]) === layer) drawTile(row[c], c, r);
      }
    }
  }
  // Each image as the game places it: its bottom on the tile's bottom, its
  // left on the tile's left, at its own size.
  function drawTile(ch, c, r) {
    const image = art.get(ch);
    if (!image || !image.complete || !image.naturalWidth) return;
    const left = c * TILE, bottom = (r + 1) * TILE;
    const top = bottom - image.naturalHeight;
    ctx.drawImage(image, X(left), Y(top), X(left + image.naturalWidth) - X(left), Y(bottom) - Y(top));
  }
  function drawGridLines(seen) {
    if (TILE * scale >= 6) {
      ctx.fillStyle = 'rgba(255, 255, 255, 0.07)';
      const top = Y(seen.r0 * TILE), bottom = Y((seen.r1 + 1) * TILE);
      const left = X(seen.c0 * TILE), right = X((seen.c1 + 1) * TILE);
      for (let c = seen.c0; c <= seen.c1 + 1; c++) ctx.fillRect(X(c * TILE), top, 1, bottom - top);
      for (let r = seen.r0; r <= seen.r1 + 1; r++) ctx.fillRect(left, Y(r * TILE), right - left, 1);
    }
    ctx.strokeStyle = 'rgba(167, 182, 220, 0.5)';
    ctx.lineWidth = 1;
    ctx.strokeRect(X(0) - 0.5, Y(0) - 0.5, X(width() * TILE) - X(0) + 1, Y(height() * TILE) - Y(0) + 1);
  }
  function outlineCell(c, r, colour, lineWidth) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = lineWidth;
    const half = lineWidth / 2;
    ctx.strokeRect(X(c * TILE) + half, Y(r * TILE) + half,
                   X((c + 1) * TILE) - X(c * TILE) - lineWidth, Y((r + 1) * TILE) - Y(r * TILE) - lineWidth);
  }
  function drawProblems() {
    const dpr = window.devicePixelRatio || 1;
    for (const problem of cellProblems()) {
      outlineCell(problem.column, problem.row, '#ff3b3b', Math.max(2, Math.round(2 * dpr)));
      if (problem === flash) outlineCell(problem.column, problem.row, '#ffffff', 1);
    }
  }
  function drawHover() {
    if (rectangle) {
      const a = rectangle.from, b = rectangle.to;
      ctx.fillStyle = 'rgba(167, 182, 220, 0.3)';
      const left = Math.min(a.c, b.c), top = Math.min(a.r, b.r);
      ctx.fillRect(X(left * TILE), Y(top * TILE), X((Math.max(a.c, b.c) + 1) * TILE) - X(left * TILE),
                   Y((Math.max(a.r, b.r) + 1) * TILE) - Y(top * TILE));
    }
    if (hover && inLevel(hover)) outlineCell(hover.c, hover.r, 'rgba(255, 255, 255, 0.6)', 1);
  }

  // --- The game's own checks, after every edit.
  let checker = null;
  function levelChanged() {
    checkPending = true;
    $('size').textContent = width() + ' × ' + height();
    answersMayBeStale();
    redraw();
  }
  let checkMs = 0;
  function runCheck() {
    checkPending = false;
    if (!checker) return;
    try {
      const began = performance.now();
      api.check = JSON.parse(checker.ccall('orvellin_check', 'string', ['string'], [text()]));
      checkMs = performance.now() - began;
    } catch (error) {
      api.check = null;
      $('play').disabled = true;
      say("The game's checks failed: " + error.message);
      return;
    }
    showProblems();
  }
  const cellProblems = () => (api.check ? api.check.problems.filter((p) => p.row >= 0 && p.column >= 0) : []);
  const playable = () => api.check !== null && api.check.problems.length === 0;
  let flash = null;
  function showProblems() {
    const list = $('problems');
    list.textContent = '';
    const good = playable();
    $('verdict').textContent = good ? 'The game can play this level.'
      : 'The game cannot play this level yet:';
    $('verdict').className = good ? 'good' : '';
    for (const problem of api.check.problems) list.appendChild(problemItem(problem));
    $('play').disabled = !good;
    showTitle();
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
      flash = problem;
      centreOn(problem.column, problem.row);
    });
    item.appendChild(button);
    return item;
  }
  function problemsAt(cell) {
    return cellProblems().filter((p) => p.row === cell.r && p.column === cell.c).map((p) => p.text);
  }
  // The level is read by the module too: the first level waits for it.
  function startChecker() {
    if (typeof window.OrvellinEditor !== 'function') {
      $('verdict').textContent = "The game's checks did not load (orvellin-editor.js): the level cannot be checked.";
      return Promise.resolve();
    }
    return window.OrvellinEditor().then(function (module) {
      checker = module;
      checkPending = true;
      redraw();
    }, function (error) {
      $('verdict').textContent = "The game's checks could not start: " + (error && error.message || error);
    });
  }

  // --- Messages: one line at the top of the side panel.
  function say(line, good) {
    const message = $('message');
    message.textContent = line;
    message.hidden = !line;
    message.className = good ? 'good' : '';
  }

  // --- Tools and the palette.
  let tool = 'paint';
  let chosen = '1';
  function setTool(name) {
    tool = name;
    for (const button of document.querySelectorAll('[data-tool]')) button.classList.toggle('on', button.dataset.tool === name);
  }
  function choose(ch) {
    chosen = ch;
    for (const button of $('palette').children) button.classList.toggle('on', button.dataset.ch === ch);
    if (tool === 'erase' || tool === 'pick') setTool('paint');
  }
  function paletteKey(tile) {
    return /[0-9]/.test(tile.ch) || tile.ch === EMPTY ? tile.ch : 'Shift+' + tile.ch.toUpperCase();
  }
  // The keys' help, from the tiles the game has.
  function showTileKeys() {
    const digits = TILES.filter((t) => /[0-9]/.test(t.ch)), letters = TILES.filter((t) => /[a-z]/.test(t.ch));
    $('tile-keys').textContent = digits.map((t) => t.ch).join(', ') + ': the walls (' +
      digits.map((t) => t.ch + ' ' + t.label).join(', ') + '); Shift and a tile\'s letter (' +
      letters.map((t) => t.ch.toUpperCase() + ' ' + t.label).join(', ') + '); ' + EMPTY + ' empty.';
  }
  function buildPalette() {
    const palette = $('palette');
    for (const tile of TILES) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.ch = tile.ch;
      button.title = tile.name + ' ("' + tile.ch + '"; key ' + paletteKey(tile) + ')';
      if (tile.layer === 'figure' || tile.layer === 'back') button.className = tile.layer;
      const image = document.createElement(tile.image ? 'img' : 'span');
      image.className = 'picture';
      if (tile.image) {
        image.alt = '';
        image.src = 'art/' + tile.image + '.png';
      }
      const label = document.createElement('span');
      label.textContent = tile.label;
      button.append(image, label);
      button.addEventListener('click', () => choose(tile.ch));
      palette.appendChild(button);
    }
  }

  // --- The mouse on the grid: the tool's drag, or a pan with the middle
  // button or Space held.
  let drag = null, hover = null, rectangle = null, spaceHeld = false;
  function onPointerDown(event) {
    canvas.focus();
    if (event.button === 1 || (event.button === 0 && spaceHeld)) {
      drag = { kind: 'pan', x: event.clientX, y: event.clientY };
    } else if (event.button === 0) {
      drag = startTool(cellAt(event));
    }
    if (drag) {
      event.preventDefault();
      canvas.setPointerCapture(event.pointerId);
    }
  }
  function startTool(cell) {
    if (tool === 'pick') {
      if (inLevel(cell)) choose(grid[cell.r][cell.c]);
      return null;
    }
    begin();
    if (tool === 'rect') {
      rectangle = { from: cell, to: cell };
      redraw();
      return { kind: 'rect' };
    }
    setCell(cell.c, cell.r, tool === 'erase' ? EMPTY : chosen);
    return { kind: 'paint', last: cell };
  }
  function onPointerMove(event) {
    const cell = cellAt(event);
    if (!hover || hover.c !== cell.c || hover.r !== cell.r) showWhere(cell);
    if (!drag) return;
    if (drag.kind === 'pan') {
      scrollBy(drag.x - event.clientX, drag.y - event.clientY);
      drag.x = event.clientX;
      drag.y = event.clientY;
    } else if (drag.kind === 'rect') {
      rectangle.to = cell;
      redraw();
    } else {
      paintLine(drag.last, cell);
      drag.last = cell;
    }
  }
  // Every cell between two mouse positions, so that a quick stroke leaves no
  // gaps.
  function paintLine(a, b) {
    const steps = Math.max(Math.abs(b.c - a.c), Math.abs(b.r - a.r));
    const ch = tool === 'erase' ? EMPTY : chosen;
    for (let i = 1; i <= steps; i++) {
      setCell(Math.round(a.c + (b.c - a.c) * i / steps), Math.round(a.r + (b.r - a.r) * i / steps), ch);
    }
  }
  function onPointerUp() {
    if (!drag) return;
    if (drag.kind === 'rect') {
      fillRect(rectangle.from, rectangle.to, chosen);
      rectangle = null;
      redraw();
    }
    if (drag.kind !== 'pan') commit();
    drag = null;
    if (checkPending) redraw();
  }
  function showWhere(cell) {
    hover = cell;
    $('where').textContent = inLevel(cell) ? '· line ' + (cell.r + 1) + ', column ' + (cell.c + 1) : '';
    showTitle();
    redraw();
  }
  // The hovered cell's problems, else what it holds.
  function showTitle() {
    const inside = hover && inLevel(hover);
    const problems = inside ? problemsAt(hover) : [];
    canvas.title = problems.length ? problems.join('\n') : inside ? BY_CHAR.get(grid[hover.r][hover.c]).name : '';
  }
  function onWheel(event) {
    event.preventDefault();
    const lines = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? canvas.clientHeight : 1;
    if (event.ctrlKey) {
      const box = canvas.getBoundingClientRect();
      zoomBy(event.deltaY < 0 ? 1 : -1, event.clientX - box.left, event.clientY - box.top);
      return;
    }
    const dx = event.shiftKey && !event.deltaX ? event.deltaY : event.deltaX;
    const dy = event.shiftKey && !event.deltaX ? 0 : event.deltaY;
    scrollBy(dx * lines, dy * lines);
  }

  // --- Keys: the tools, the palette, undo, zoom and scrolling. None while
  // a field has the keys, or the game is shown.
  const TOOL_KEYS = { KeyB: 'paint', KeyE: 'erase', KeyR: 'rect', KeyI: 'pick' };
  const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  function onKeyDown(event) {
    if (!$('overlay').hidden || $('ask-size').open || /^(INPUT|TEXTAREA)$/.test(event.target.tagName)) return;
    if (event.ctrlKey || event.metaKey) {
      if (commandKey(event)) event.preventDefault();
      return;
    }
    if (event.altKey) return;
    if (plainKey(event)) event.preventDefault();
  }
  function commandKey(event) {
    const key = event.key.toLowerCase();
    if (key === 'z' && !event.shiftKey) restore(undos, redos);
    else if (key === 'y' || (key === 'z' && event.shiftKey)) restore(redos, undos);
    else if (key === '+' || key === '=') zoomBy(1);
    else if (key === '-' || key === '_') zoomBy(-1);
    else return false;
    return true;
  }
  function plainKey(event) {
    const step = event.shiftKey ? 256 : 64;
    if (ARROWS[event.code]) scrollBy(ARROWS[event.code][0] * step, ARROWS[event.code][1] * step);
    else if (event.code === 'Space') spaceDown();
    else if (event.shiftKey && /^Key[A-Z]$/.test(event.code) && BY_CHAR.has(event.code.slice(3).toLowerCase()))
      choose(event.code.slice(3).toLowerCase());
    else if (!event.shiftKey && /^Digit\d$/.test(event.code) && BY_CHAR.has(event.code.slice(5))) choose(event.code.slice(5));
    else if (event.key === EMPTY) choose(EMPTY);
    else if (!event.shiftKey && TOOL_KEYS[event.code]) setTool(TOOL_KEYS[event.code]);
    else if (!event.shiftKey && event.code === 'KeyP') play();
    else return false;
    return true;
  }
  function spaceDown() {
    spaceHeld = true;
    canvas.classList.add('pan');
  }
  function onKeyUp(event) {
    if (event.code === 'Space' && spaceHeld) {
      // The Space that panned presses no button that has the focus.
      if (event.preventDefault) event.preventDefault();
      spaceHeld = false;
      canvas.classList.remove('pan');
    }
  }

  // --- The game itself, in a frame over the editor, which is left as it
  // was. Removing the frame stops the game.
  function openGame(address, what) {
    // One game at a time, however quickly P is pressed again.
    if ($('game')) $('game').remove();
    const frame = document.createElement('iframe');
    frame.id = 'game';
    frame.title = 'Orvellin';
    frame.src = address;
    $('frame-what').textContent = what;
    $('overlay').appendChild(frame);
    $('overlay').hidden = false;
    frame.addEventListener('load', () => frame.contentWindow.focus());
    frame.focus();
  }
  function closeGame() {
    const frame = $('game');
    if (frame) frame.remove();
    $('overlay').hidden = true;
    canvas.focus();
  }
  async function play() {
    if (!playable()) return;
    try {
      openGame('index.html#level=' + await window.LevelLink.encode(text()), 'Playing the level as it is in the editor.');
    } catch (error) {
      say('The level could not be passed to the game: ' + error.message);
    }
  }

  // --- The solver, in its worker: an answer for each ending. The endings
  // are asked one at a time, so that the budget bounds the whole search;
  // the fewest gifts first, as those searches end soonest, each with its
  // share of what is left, and every gift last, with all that is left.
  // The endings' own order goes from the most gifts down.
  const SEARCH_ORDER = ENDINGS.slice().reverse();
  let worker = null, solvedLevel = null, started = 0, ticker = 0, searching = '', budget = 60, queue = [];
  let current = null;
  api.answers = {};
  function findRoutes() {
    stopSearch();
    budget = Math.max(1, Math.min(3600, Math.round(Number($('budget').value)) || 60));
    $('budget').value = budget;
    solvedLevel = text();
    api.answers = {};
    queue = SEARCH_ORDER.slice();
    worker = new Worker('solver-worker.js');
    worker.onmessage = (event) => onSolverMessage(event.data);
    worker.onerror = function (event) {
      event.preventDefault();
      endSearch('The solver stopped: ' + (event.message || 'an error in its worker') + '.');
    };
    started = performance.now();
    ticker = setInterval(showProgress, 250);
    $('solve').hidden = true;
    $('stop').hidden = false;
    askNext();
  }
  function askNext() {
    const left = budget - (performance.now() - started) / 1000;
    if (!queue.length || left < 0.5) {
      for (const ending of queue) api.answers[ending] = { ending: ending, outcome: 'unsearched' };
      endSearch('Done in ' + elapsed() + ' s.');
      return;
    }
    const share = left / queue.length;
    const ending = current = queue.shift();
    searching = 'Searching for the ' + ending + ' ending (' + (ENDINGS.length - queue.length) + ' of ' + ENDINGS.length + ')';
    worker.postMessage({ type: 'solve', level: solvedLevel, endings: [ending], seconds: share });
    showProgress();
    showAnswers();
  }
  function onSolverMessage(message) {
    if (message.type === 'result') {
      api.answers[message.ending] = message;
      showAnswers();
    } else if (message.type === 'done') {
      askNext();
    } else if (message.type === 'error') {
      endSearch('The solver failed: ' + message.text);
    }
  }
  const elapsed = () => Math.floor((performance.now() - started) / 1000);
  function showProgress() {
    $('progress').textContent = searching + ' · ' + elapsed() + ' s';
  }
  function stopSearch(why) {
    if (!worker) return;
    worker.terminate();
    endSearch(why || 'Stopped after ' + elapsed() + ' s.');
  }
  function endSearch(line) {
    if (worker) worker.terminate();
    worker = null;
    clearInterval(ticker);
    $('progress').textContent = line;
    $('solve').hidden = false;
    $('stop').hidden = true;
    showAnswers();
  }
  function answersMayBeStale() {
    if (solvedLevel === null) return;
    if (worker && text() !== solvedLevel) stopSearch('Stopped: the level changed.');
    showAnswers();
  }
  function showAnswers() {
    const list = $('answers');
    list.textContent = '';
    if (solvedLevel === null) return;
    const stale = text() !== solvedLevel;
    list.className = stale ? 'stale' : '';
    if (stale) list.appendChild(line('li', 'stale: the level changed', 'line'));
    for (const ending of ENDINGS) list.appendChild(answerItem(ending, api.answers[ending]));
  }
  function line(tag, words, className) {
    const element = document.createElement(tag);
    element.textContent = words;
    if (className) element.className = className;
    return element;
  }
  const NOT_FOUND = {
    exhausted: 'not found: the search tried every state it could reach',
    state_cap: 'not found: the search reached its limit of states',
    time_budget: 'not found within the time budget',
    memory_cap: 'not found: the search reached the memory a page may take',
    refused: 'not searched: the solver refused the level',
    unsearched: 'not searched: the time budget was spent',
  };
  function answerItem(ending, answer) {
    const item = document.createElement('li');
    item.dataset.ending = ending;
    item.append(line('span', ending, 'name'), line('span', ' — ' + ENDING_WHAT[ending] + ': ', ''));
    if (!answer) {
      const words = !worker ? 'no answer' : ending === current ? 'searching…' : 'waiting…';
      item.appendChild(line('span', words, 'open'));
    } else if (answer.outcome === 'found') {
      item.appendChild(line('span', 'found, ' + answer.frames + ' frames', 'found'));
      item.appendChild(watchButton(answer));
    } else if (answer.outcome === 'impossible') {
      item.appendChild(line('span', 'impossible', 'impossible'));
      item.appendChild(line('div', answer.why || answer.line || '', 'line'));
    } else {
      item.appendChild(line('span', NOT_FOUND[answer.outcome] || answer.outcome, 'open'));
      item.appendChild(line('div', answer.line || answer.why || '', 'line'));
    }
    return item;
  }
  function watchButton(answer) {
    const button = line('button', 'Watch', 'watch');
    button.type = 'button';
    const level = solvedLevel;
    button.addEventListener('click', async function () {
      try {
        const code = await window.LevelLink.encode(level);
        const route = await window.LevelLink.encode(answer.script);
        openGame('index.html#level=' + code + '&route=' + route, 'The ' + answer.ending + ' ending, as the solver found it.');
      } catch (error) {
        say('The route could not be passed to the game: ' + error.message);
      }
    });
    return button;
  }

  // --- Files and links.
  function save() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text()], { type: 'text/plain' }));
    link.download = 'map.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  // A file's name as the page shows it: no control or direction marks that
  // could make the line say something else, and short.
  function shortName(name) {
    const clean = name.replace(/[\u0000-\u001f\u007f\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, '');
    return clean.length > 60 ? clean.slice(0, 57) + '…' : clean || 'the file';
  }
  async function openFile(file) {
    if (!file) return;
    const name = shortName(file.name);
    if (file.size > MOST_BYTES) {
      say(name + ' was not opened: it is larger than ' + MOST_BYTES / 1048576 + ' MB, far more than a level.');
      return;
    }
    try {
      if (load(new Uint8Array(await file.arrayBuffer()))) say('Opened ' + name + '.', true);
    } catch (error) {
      say(name + ' could not be read: ' + error.message);
    }
  }
  async function copyLink() {
    let code;
    try {
      code = await window.LevelLink.encode(text());
    } catch (error) {
      say('No link could be made: ' + error.message);
      return;
    }
    const edit = new URL('editor.html#level=' + code, window.location.href).href;
    $('edit-link').value = edit;
    $('play-link').value = new URL('index.html#level=' + code, window.location.href).href;
    $('copied').textContent = '';
    try {
      await navigator.clipboard.writeText(edit);
      $('copied').textContent = 'Copied.';
    } catch (error) {
      $('copied').textContent = 'Select the link to copy it.';
    }
  }

  // --- Where the editor starts: the link's level, else the shipped one.
  const linkCode = () => (/^#level=(.+)$/.exec(window.location.hash) || [])[1];
  async function startLevel() {
    return linkCode() ? levelOfLink(linkCode()) : shippedLevel();
  }
  // A link pasted into this tab: its level, as an edit that can be undone.
  async function onHashChange() {
    if (linkCode()) load(await levelOfLink(linkCode()));
  }
  async function levelOfLink(code) {
    try {
      if (!window.LevelLink) throw new Error('The link reader (level-link.js) did not load.');
      return await window.LevelLink.decode(code);
    } catch (error) {
      // The reader's phrase, made one line of the page.
      const why = String(error && error.message || error).split('\n')[0].replace(/\.$/, '');
      say(/^[a-z]/.test(why) ? "This link's level could not be opened: " + why + '.' : why + '.');
      return levelText(emptyLevel(16, 10));
    }
  }
  async function shippedLevel() {
    try {
      const response = await fetch('map.txt');
      if (!response.ok) throw new Error('the site answered with status ' + response.status);
      return new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      say("The game's level (map.txt) could not be loaded: " + error.message + '. Here is an empty one.');
      return levelText(emptyLevel(16, 10));
    }
  }
  function askSize() {
    $('ask-size').showModal();
    $('new-width').select();
  }
  function makeEmpty() {
    const size = (id) => Math.max(1, Math.min(1000, Math.round(Number($(id).value)) || 1));
    $('ask-size').close();
    load(levelText(emptyLevel(size('new-width'), size('new-height'))));
  }

  function wire() {
    for (const button of document.querySelectorAll('[data-tool]')) button.addEventListener('click', () => setTool(button.dataset.tool));
    for (const button of document.querySelectorAll('[data-edge]'))
      button.addEventListener('click', () => resize(button.dataset.edge, Number(button.dataset.step)));
    $('undo').addEventListener('click', () => restore(undos, redos));
    $('redo').addEventListener('click', () => restore(redos, undos));
    $('zoom-in').addEventListener('click', () => zoomBy(1));
    $('zoom-out').addEventListener('click', () => zoomBy(-1));
    $('new').addEventListener('click', askSize);
    $('make').addEventListener('click', makeEmpty);
    $('cancel').addEventListener('click', () => $('ask-size').close());
    $('ask-size').addEventListener('keydown', (event) => event.key === 'Enter' && makeEmpty());
    $('shipped').addEventListener('click', async () => load(await shippedLevel()));
    $('open').addEventListener('click', () => $('file').click());
    $('file').addEventListener('change', function () {
      openFile(this.files[0]);
      this.value = '';
    });
    $('save').addEventListener('click', save);
    $('play').addEventListener('click', play);
    $('back').addEventListener('click', closeGame);
    $('solve').addEventListener('click', findRoutes);
    $('stop').addEventListener('click', () => stopSearch());
    $('link').addEventListener('click', copyLink);
    for (const id of ['edit-link', 'play-link']) $(id).addEventListener('focus', function () { this.select(); });
    wirePointer();
    wireDrop();
  }
  function wirePointer() {
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerUp);
    canvas.addEventListener('pointerleave', () => { hover = null; redraw(); });
    // The middle button pans here, and neither scrolls nor pastes.
    canvas.addEventListener('mousedown', (event) => event.button === 1 && event.preventDefault());
    canvas.addEventListener('auxclick', (event) => event.preventDefault());
    canvas.addEventListener('wheel', onWheel, { passive: false });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', () => onKeyUp({ code: 'Space' }));
    window.addEventListener('hashchange', onHashChange);
    new ResizeObserver(redraw).observe(canvas);
  }
  function wireDrop() {
    window.addEventListener('dragover', function (event) {
      event.preventDefault();
      document.body.classList.add('dropping');
    });
    window.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
    window.addEventListener('drop', function (event) {
      event.preventDefault();
      document.body.classList.remove('dropping');
      openFile(event.dataTransfer.files[0]);
    });
  }

  buildPalette();
  wire();
  setTool('paint');
  choose(TILES[0].ch);
  showTileKeys();
  showHistory();
  loadArt();
  const checking = startChecker();
  api.load = load;
  api.view = view;
  Promise.all([startLevel(), checking]).then(function ([source]) {
    load(source, true);
    api.ready = true;
  });
})();
