// SPDX-License-Identifier: MIT
// Browser only: the tools and the palette, and what the mouse and the keys
// do on the grid: paint, erase, fill a rectangle, pick, pan, zoom, scroll.
import { BY_CHAR, EMPTY, TILES } from './tiles.js';

const $ = (id) => document.getElementById(id);
const TOOL_KEYS = { KeyB: 'paint', KeyE: 'erase', KeyR: 'rect', KeyI: 'pick' };
const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

// ed: canvas, doc, view, redraw, levelChanged, committed, undo, redo, play,
// problemsAt. Keeps drag, hover and rectangle on it for the drawing and the
// checks; adds setTool, choose, showTitle and wireTools.
export function installTools(ed) {
  const { canvas, doc } = ed;
  let tool = 'paint';
  let chosen = TILES[0].ch;
  let spaceHeld = false;
  ed.drag = ed.hover = ed.rectangle = null;

  function setTool(name) {
    tool = name;
    for (const button of document.querySelectorAll('[data-tool]')) button.classList.toggle('on', button.dataset.tool === name);
  }
  function choose(ch) {
    chosen = ch;
    for (const button of $('palette').children) button.classList.toggle('on', button.dataset.ch === ch);
    if (tool === 'erase' || tool === 'pick') setTool('paint');
  }
  // A tile's key: a digit for a digit's tile, Shift and its letter for the
  // others, the empty letter for empty space.
  function paletteKey(tile) {
    return /[0-9]/.test(tile.ch) || tile.ch === EMPTY ? tile.ch : 'Shift+' + tile.ch.toUpperCase();
  }
  // The keys' help, from the tiles the game has.
  function showTileKeys() {
    const walls = TILES.filter((t) => t.layer === 'wall'), others = TILES.filter((t) => t.layer !== 'wall' && t.ch !== EMPTY);
    $('tile-keys').textContent = walls.map((t) => t.ch).join(', ') + ': the walls (' +
      walls.map((t) => t.ch + ' ' + t.label).join(', ') + '); Shift and a tile\'s letter (' +
      others.map((t) => t.ch.toUpperCase() + ' ' + t.label).join(', ') + '); ' + EMPTY + ' empty.';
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

  function setCell(c, r, ch) {
    if (doc.set(c, r, ch)) ed.levelChanged();
  }
  // --- The mouse on the grid: the tool's drag, or a pan with the middle
  // button or Space held.
  function onPointerDown(event) {
    canvas.focus();
    if (event.button === 1 || (event.button === 0 && spaceHeld)) {
      ed.drag = { kind: 'pan', x: event.clientX, y: event.clientY };
    } else if (event.button === 0) {
      ed.drag = startTool(ed.view.cellAt(event));
    }
    if (ed.drag) {
      event.preventDefault();
      canvas.setPointerCapture(event.pointerId);
    }
  }
  function startTool(cell) {
    if (tool === 'pick') {
      if (doc.contains(cell)) choose(doc.at(cell.c, cell.r));
      return null;
    }
    doc.begin();
    if (tool === 'rect') {
      ed.rectangle = { from: cell, to: cell };
      ed.redraw();
      return { kind: 'rect' };
    }
    setCell(cell.c, cell.r, tool === 'erase' ? EMPTY : chosen);
    return { kind: 'paint', last: cell };
  }
  function onPointerMove(event) {
    const cell = ed.view.cellAt(event), drag = ed.drag, hover = ed.hover;
    if (!hover || hover.c !== cell.c || hover.r !== cell.r) showWhere(cell);
    if (!drag) return;
    if (drag.kind === 'pan') {
      ed.view.scrollBy(drag.x - event.clientX, drag.y - event.clientY);
      drag.x = event.clientX;
      drag.y = event.clientY;
    } else if (drag.kind === 'rect') {
      ed.rectangle.to = cell;
      ed.redraw();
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
    const drag = ed.drag;
    if (!drag) return;
    if (drag.kind === 'rect') {
      if (doc.fill(ed.rectangle.from, ed.rectangle.to, chosen)) ed.levelChanged();
      ed.rectangle = null;
    }
    if (drag.kind !== 'pan') ed.committed();
    ed.drag = null;
    // A check put off during the drag runs now.
    ed.redraw();
  }
  function showWhere(cell) {
    ed.hover = cell;
    $('where').textContent = doc.contains(cell) ? '· line ' + (cell.r + 1) + ', column ' + (cell.c + 1) : '';
    showTitle();
    ed.redraw();
  }
  // The hovered cell's problems, else what it holds.
  function showTitle() {
    const hover = ed.hover;
    const inside = hover && doc.contains(hover);
    const problems = inside ? ed.problemsAt(hover) : [];
    canvas.title = problems.length ? problems.join('\n') : inside ? BY_CHAR.get(doc.at(hover.c, hover.r)).name : '';
  }
  function onWheel(event) {
    event.preventDefault();
    const lines = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? canvas.clientHeight : 1;
    if (event.ctrlKey) {
      const box = canvas.getBoundingClientRect();
      ed.view.zoomBy(event.deltaY < 0 ? 1 : -1, event.clientX - box.left, event.clientY - box.top);
      return;
    }
    const dx = event.shiftKey && !event.deltaX ? event.deltaY : event.deltaX;
    const dy = event.shiftKey && !event.deltaX ? 0 : event.deltaY;
    ed.view.scrollBy(dx * lines, dy * lines);
  }

  // --- Keys: the tools, the palette, undo, zoom and scrolling. None while
  // a field has the keys, or the game is shown.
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
    if (key === 'z' && !event.shiftKey) ed.undo();
    else if (key === 'y' || (key === 'z' && event.shiftKey)) ed.redo();
    else if (key === '+' || key === '=') ed.view.zoomBy(1);
    else if (key === '-' || key === '_') ed.view.zoomBy(-1);
    else return false;
    return true;
  }
  function plainKey(event) {
    const step = event.shiftKey ? 256 : 64;
    if (ARROWS[event.code]) ed.view.scrollBy(ARROWS[event.code][0] * step, ARROWS[event.code][1] * step);
    else if (event.code === 'Space') spaceDown();
    else if (event.shiftKey && /^Key[A-Z]$/.test(event.code) && BY_CHAR.has(event.code.slice(3).toLowerCase()))
      choose(event.code.slice(3).toLowerCase());
    else if (!event.shiftKey && /^Digit\d$/.test(event.code) && BY_CHAR.has(event.code.slice(5))) choose(event.code.slice(5));
    else if (event.key === EMPTY) choose(EMPTY);
    else if (!event.shiftKey && TOOL_KEYS[event.code]) setTool(TOOL_KEYS[event.code]);
    else if (!event.shiftKey && event.code === 'KeyP') ed.play();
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

  function wireTools() {
    buildPalette();
    showTileKeys();
    for (const button of document.querySelectorAll('[data-tool]')) button.addEventListener('click', () => setTool(button.dataset.tool));
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerUp);
    canvas.addEventListener('pointerleave', () => { ed.hover = null; ed.redraw(); });
    // The middle button pans here, and neither scrolls nor pastes.
    canvas.addEventListener('mousedown', (event) => event.button === 1 && event.preventDefault());
    canvas.addEventListener('auxclick', (event) => event.preventDefault());
    canvas.addEventListener('wheel', onWheel, { passive: false });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', () => onKeyUp({ code: 'Space' }));
    setTool('paint');
    choose(chosen);
  }
  Object.assign(ed, { setTool, choose, showTitle, wireTools });
}
