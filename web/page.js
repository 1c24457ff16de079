// SPDX-License-Identifier: MIT
// Browser only: starts the WebAssembly build of the game in the page and
// speaks for it there. Each concern is a module of page/: the picture fitted
// to the screen (screen.js, its sums in fit.js), the sound (sound.js), what
// the player does (input.js), and the game's start with what it plays and
// says (start.js); this one gives them the page's one status line and wires
// them together. page/first.js, a plain script, runs before it.
//
// What the page's own tests read is on window.orvellin.
import { installScreen } from './page/screen.js';
import { installSound } from './page/sound.js';
import { installInput } from './page/input.js';
import { installStart } from './page/start.js';

const api = window.orvellin;
// Unless page/first.js has already said why the game cannot run here.
if (api.error === null) {
  const status = document.getElementById('status');
  // What the parts share: each adds what it offers to it, and calls what
  // the others offer only once the page runs.
  const pg = {
    api: api,
    // The game's facts (orvellin-tables.js, written by the build from its
    // own tables): the picture's size, the page's limits.
    game: window.OrvellinTables,
    canvas: document.getElementById('canvas'),
    status: status,
    over: document.getElementById('over'),
    // A touch screen gets controls beside the game; a mouse and keyboard none.
    touch: navigator.maxTouchPoints > 0 || 'ontouchstart' in window,
  };
  // The status line: a message until the first failure, which stays.
  pg.say = function (text) {
    if (api.error === null) status.textContent = text;
  };
  pg.fail = function (reason) {
    if (api.error !== null) return;
    api.error = reason;
    status.textContent = reason;
    status.className = 'error';
  };
  if (pg.touch) document.body.classList.add('touch');
  installScreen(pg);
  installSound(pg);
  installInput(pg);
  installStart(pg);
}
