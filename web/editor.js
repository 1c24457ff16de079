// SPDX-License-Identifier: MIT
// Browser only: the level editor. It draws map.txt with the game's art, edits
// it, asks the game's own checks after every edit, plays the level in the
// game's page, asks the solver for a route to each ending, and passes the
// level on as a file or a link. Each concern is a module of editor/; this
// one makes the document and wires them together.
//
// editor.html#level=CODE opens the level of a link (level-link.js's code).
// What the tests read is on window.editor.
import { LevelDocument, emptyRows } from './editor/level.js';
import { EMPTY, ONLY_ONE } from './editor/tiles.js';
import { makeView } from './editor/view.js';
import { installDrawing } from './editor/draw.js';
import { installChecks } from './editor/checks.js';
import { installTools } from './editor/tools.js';
import { installRoutes } from './editor/routes.js';
import { installSharing } from './editor/share.js';

const $ = (id) => document.getElementById(id);
const api = window.editor = { firstFrameMs: null, artMs: null, check: null, answers: {}, ready: false };
// What the parts share: each adds what it offers to it, and calls what the
// others offer only once the editor runs.
const ed = { api: api, canvas: $('grid') };
ed.doc = new LevelDocument({ read: (source) => ed.read(source), empty: EMPTY, onlyOne: ONLY_ONE });
ed.view = makeView(ed.canvas, ed.doc, () => ed.redraw(), (name) => { $('zoom').textContent = name; });
installDrawing(ed);
installChecks(ed);
installTools(ed);
installRoutes(ed);
installSharing(ed);

// --- Messages: one line at the top of the side panel.
ed.say = function (line, good) {
  const message = $('message');
  message.textContent = line;
  message.hidden = !line;
  message.className = good ? 'good' : '';
};

// Every change of the level: checked on the next frame, the answers found
// for it marked stale.
ed.levelChanged = function () {
  ed.checkLater();
  $('size').textContent = ed.doc.width + ' × ' + ed.doc.height;
  ed.answersMayBeStale();
  ed.redraw();
};
function showHistory() {
  $('undo').disabled = !ed.doc.undos.length;
  $('redo').disabled = !ed.doc.redos.length;
}
ed.committed = function () {
  ed.doc.commit();
  showHistory();
};
function restored(changed) {
  if (changed) ed.levelChanged();
  showHistory();
}
ed.undo = () => restored(ed.doc.undo());
ed.redo = () => restored(ed.doc.redo());

// A whole new level, as one edit (or the first, which has none to undo).
// False when the level is refused (and said why): the editor keeps the
// level it had, or, at its start, opens an empty one.
ed.load = function (source, first) {
  try {
    ed.doc.open(source, first);
  } catch (error) {
    ed.say('The level was not opened: ' + error.message + '.');
    if (!first) return false;
    ed.doc.rows = emptyRows(16, 10, EMPTY);
  }
  showHistory();
  ed.view.fit();
  ed.levelChanged();
  return true;
};
// The edges' buttons; the view follows an edge added at the top or left.
function resize(edge, step) {
  if (!ed.doc.resize(edge, step)) return;
  ed.view.follow(edge, step);
  showHistory();
  ed.levelChanged();
}

function wire() {
  for (const button of document.querySelectorAll('[data-edge]'))
    button.addEventListener('click', () => resize(button.dataset.edge, Number(button.dataset.step)));
  $('undo').addEventListener('click', ed.undo);
  $('redo').addEventListener('click', ed.redo);
  $('zoom-in').addEventListener('click', () => ed.view.zoomBy(1));
  $('zoom-out').addEventListener('click', () => ed.view.zoomBy(-1));
  $('play').addEventListener('click', ed.play);
  $('back').addEventListener('click', ed.closeGame);
  $('solve').addEventListener('click', ed.findRoutes);
  $('stop').addEventListener('click', () => ed.stopSearch());
  ed.wireTools();
  ed.wireSharing();
  new ResizeObserver(ed.redraw).observe(ed.canvas);
}

wire();
showHistory();
ed.loadArt();
const checking = ed.startChecks();
api.load = ed.load;
api.view = ed.view;
api.text = () => ed.doc.text();
Promise.all([ed.startLevel(), checking]).then(function ([source]) {
  ed.load(source, true);
  api.ready = true;
});
