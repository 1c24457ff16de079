// SPDX-License-Identifier: MIT
// Browser only: the game page's first script, a plain one where the rest are
// modules. A browser loads no module into a page opened from disk, nor runs
// one that needs WebAssembly it lacks: there this is what says why the game
// does not start. It also makes the object the page's own tests read, and
// sizes the picture before anything is laid out.
'use strict';
(function () {
  const page = window.orvellin = { trace: [], error: null, ended: null, runtimeMs: null, firstFrameMs: null };
  // The game's own picture size, from its tables (orvellin-tables.js), on
  // both canvases and as the size page.css gives them until the fit
  // (page/screen.js) has a size of its own for them.
  const GAME = window.OrvellinTables;
  for (const id of ['canvas', 'view']) {
    const canvas = document.getElementById(id);
    canvas.width = GAME.width;
    canvas.height = GAME.height;
  }
  const root = document.documentElement.style;
  for (const box of ['game', 'view']) {
    root.setProperty('--' + box + '-width', GAME.width + 'px');
    root.setProperty('--' + box + '-height', GAME.height + 'px');
  }
  let reason = null;
  if (window.location.protocol === 'file:') {
    // The browser loads nothing beside a page opened from disk.
    reason = 'The game must be served, not opened from disk: in its folder, run ' +
             'python3 -m http.server 8000 and open http://127.0.0.1:8000/';
  } else if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    reason = 'This browser cannot run WebAssembly, which the game needs.';
  }
  if (reason === null) return;
  page.error = reason;
  const status = document.getElementById('status');
  status.textContent = reason;
  status.className = 'error';
})();
