// SPDX-License-Identifier: MIT
// Browser only: the level drawn on the editor's canvas with the game's art,
// at most once a refresh: the tiles layer by layer as the game draws them,
// the grid, the checks' objections on their cells, and what the tool shows.
import { BY_CHAR, EMPTY, LAYERS, TILE, TILES } from './tiles.js';

// ed: canvas, doc, view, api, and what the other parts keep: hover, rectangle
// (the tools'), cellProblems() and flash (the checks'), beforeFrame().
export function installDrawing(ed) {
  const { canvas, doc, api } = ed;
  const ctx = canvas.getContext('2d');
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
  function redraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(function () {
      drawPending = false;
      ed.beforeFrame();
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
    const view = ed.view;
    fitCanvas();
    view.clamp();
    const dpr = window.devicePixelRatio || 1;
    scale = view.zoom * dpr;
    ox = -view.x * dpr;
    oy = -view.y * dpr;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.imageSmoothingEnabled = false;
    ctx.fillStyle = '#08080c';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = '#121626';
    ctx.fillRect(X(0), Y(0), X(doc.width * TILE) - X(0), Y(doc.height * TILE) - Y(0));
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
    const view = ed.view, size = TILE * view.zoom;
    return {
      c0: Math.max(0, Math.floor(view.x / size)), c1: Math.min(doc.width - 1, Math.floor((view.x + canvas.clientWidth) / size)),
      r0: Math.max(0, Math.floor(view.y / size)), r1: Math.min(doc.height - 1, Math.floor((view.y + canvas.clientHeight) / size)),
    };
  }
  const layerOf = (ch) => BY_CHAR.get(ch).layer;
  function drawLayer(layer, seen) {
    const r1 = Math.min(doc.height - 1, seen.r1 + 2);
    const c0 = Math.max(0, seen.c0 - 5);
    for (let r = seen.r0; r <= r1; r++) {
      const row = doc.rows[r];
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
    ctx.strokeRect(X(0) - 0.5, Y(0) - 0.5, X(doc.width * TILE) - X(0) + 1, Y(doc.height * TILE) - Y(0) + 1);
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
    for (const problem of ed.cellProblems()) {
      outlineCell(problem.column, problem.row, '#ff3b3b', Math.max(2, Math.round(2 * dpr)));
      if (problem === ed.flash) outlineCell(problem.column, problem.row, '#ffffff', 1);
    }
  }
  function drawHover() {
    const rectangle = ed.rectangle, hover = ed.hover;
    if (rectangle) {
      const a = rectangle.from, b = rectangle.to;
      ctx.fillStyle = 'rgba(167, 182, 220, 0.3)';
      const left = Math.min(a.c, b.c), top = Math.min(a.r, b.r);
      ctx.fillRect(X(left * TILE), Y(top * TILE), X((Math.max(a.c, b.c) + 1) * TILE) - X(left * TILE),
                   Y((Math.max(a.r, b.r) + 1) * TILE) - Y(top * TILE));
    }
    if (hover && doc.contains(hover)) outlineCell(hover.c, hover.r, 'rgba(255, 255, 255, 0.6)', 1);
  }
  Object.assign(ed, { loadArt, redraw });
}
