// SPDX-License-Identifier: MIT
// Browser only: starts the WebAssembly build of the game in the page and
// speaks for it there: loading progress, fitting the canvas to the window,
// keys that must not scroll, sound after the first key, the end of the game,
// and a one-line reason when it cannot run.
//
// index.html?replay=URL[&speed=N] plays the replay script at URL instead of
// the keyboard and keeps the last trace line in window.orvellin.trace.
'use strict';
(function () {
  const WIDTH = 960, HEIGHT = 640;
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const over = document.getElementById('over');
  // What the page's own tests read.
  const page = window.orvellin = { trace: [], error: null, ended: null, runtimeMs: null, firstFrameMs: null };

  function say(text) {
    if (page.error === null) status.textContent = text;
  }
  function fail(reason) {
    if (page.error !== null) return;
    page.error = reason;
    status.textContent = reason;
    status.className = 'error';
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which the game needs.');
    return;
  }

  // Whole multiples of the game's size when the window has room; below 1:1,
  // the largest size that fits. The status line keeps its own row.
  function fit() {
    const room = Math.min(window.innerWidth / WIDTH, (window.innerHeight - 40) / HEIGHT);
    const scale = room >= 1 ? Math.floor(room) : Math.max(room, 0.1);
    canvas.style.setProperty('--game-width', Math.round(WIDTH * scale) + 'px');
    canvas.style.setProperty('--game-height', Math.round(HEIGHT * scale) + 'px');
  }
  window.addEventListener('resize', fit);
  fit();

  // Browsers keep sound off until the player does something; the music then
  // starts where it stands.
  function audioContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  page.audioState = function () {
    const context = audioContext();
    return context ? context.state : 'none';
  };
  function wakeAudio() {
    const context = audioContext();
    if (context && context.state === 'suspended') context.resume();
  }
  // Keys that would scroll the page or move the focus; the game's own
  // letters never do, but it reads the arrows and space too.
  const STILL = new Set([' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown',
                         'Home', 'End', 'Tab', 'Backspace']);
  window.addEventListener('keydown', function (event) {
    if (STILL.has(event.key)) event.preventDefault();
    wakeAudio();
  }, true);
  window.addEventListener('mousedown', function () { canvas.focus(); wakeAudio(); }, true);

  window.addEventListener('error', function (event) {
    fail('The game could not start: ' + (event.message || 'an error in the page').replace(/^Uncaught (Error: )?/, ''));
  });

  document.getElementById('again').addEventListener('click', function () {
    // A fresh start of everything; a replay in the address plays again too.
    window.location.reload();
  });

  const params = new URLSearchParams(window.location.search);
  const replay = params.get('replay');

  window.Module = {
    canvas: canvas,
    arguments: [],
    print: function (line) {
      page.trace.push(line);
      if (page.trace.length > 100) page.trace.shift();
    },
    printErr: function (line) {
      console.warn(line);
      // The game's own one-line reason for stopping.
      if (/^orvellin: /.test(line)) fail(line.slice('orvellin: '.length));
    },
    setStatus: function (text) {
      const progress = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (progress) {
        const done = Number(progress[1]), total = Number(progress[2]);
        say('Loading… ' + Math.floor(100 * done / total) + ' % of ' + (total / 1048576).toFixed(1) + ' MB');
      } else if (text) {
        say(text.replace(/\.\.\./, '…'));
      }
    },
    onAbort: function (what) {
      fail('The game stopped: ' + what);
    },
    // Module compiled and data in place: the game's own start-up follows.
    onRuntimeInitialized: function () {
      page.runtimeMs = performance.now();
    },
    onFirstFrame: function () {
      page.firstFrameMs = performance.now();
      say('A and D walk, W jumps, S picks up and sets down. Click the game if the keys do nothing.');
      canvas.focus();
    },
    onGameEnd: function (status) {
      page.ended = status;
      if (status === 0 && page.error === null) {
        say('');
        over.hidden = false;
        document.getElementById('again').focus();
      } else if (page.error === null) {
        fail('The game stopped.');
      }
    },
    preRun: [],
  };

  function start() {
    const script = document.createElement('script');
    script.src = 'orvellin.js';
    script.onerror = function () { fail('Could not load orvellin.js from the server.'); };
    document.body.appendChild(script);
  }

  if (!replay) {
    start();
    return;
  }
  fetch(replay).then(function (response) {
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    return response.text();
  }).then(function (text) {
    Module.arguments = ['--replay', '/replay.txt', params.get('speed') || '1'];
    Module.preRun.push(function () { FS.writeFile('/replay.txt', text); });
    start();
  }).catch(function (error) {
    fail('Could not load the replay ' + replay + ': ' + error.message);
  });
})();
