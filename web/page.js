// SPDX-License-Identifier: MIT
// Browser only: starts the WebAssembly build of the game in the page and
// speaks for it there: loading progress, fitting the canvas to the window,
// keys that must not scroll, sound after the first key, the end of the game,
// and a one-line reason when it cannot run.
//
// index.html?replay=URL[&speed=N] plays the replay script at URL instead of
// the keyboard and keeps the last trace line in window.orvellin.trace. A
// link is outside input: the script must come from this page's own origin,
// small and soon, and the page names it only by a cleaned, short name.
'use strict';
(function () {
  // The game's facts (orvellin-tables.js, written by the build from its own
  // tables): the picture's size, the page's limits.
  const GAME = window.OrvellinTables;
  const WIDTH = GAME.width, HEIGHT = GAME.height;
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

  if (window.location.protocol === 'file:') {
    // The browser loads nothing beside a page opened from disk.
    fail('The game must be served, not opened from disk: in its folder, run ' +
         'python3 -m http.server 8000 and open http://127.0.0.1:8000/');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which the game needs.');
    return;
  }

  // A touch screen gets controls beside the game; a mouse and keyboard none.
  const touch = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  if (touch) document.body.classList.add('touch');
  const TOUCH_SIDE = 156;  // a pad of two 64 px buttons and its margins
  const TOUCH_FOOT = 84;   // held upright, the pads below the game
  const view = document.getElementById('view');
  const footer = document.querySelector('footer');
  const turn = document.getElementById('turn');
  const upright = matchMedia('(orientation: portrait)');

  // The game's size on screen, counted in device pixels, so that at any
  // display scaling each game pixel is a whole number of them: the largest
  // whole factor, if it fills the room well; where it would leave much of
  // the room empty (a 1920 x 1080 screen), the next whole factor shown
  // smoothly shrunk to fit ('smooth'); below 1:1, the size that fits. The
  // room is what the status line and the links below leave, and on a touch
  // screen what the pads beside (or, upright, below) leave.
  //
  // The game's canvas keeps the game's own 960 x 640 pixels: the browser
  // grows it by a whole factor as it puts the page on the screen (CSS
  // 'pixelated'), and the smooth view is drawn from it. SDL would make the
  // canvas as large as its box when its window is made and at every resize
  // of the page, and draw the picture at 1:1 in the middle of it: the box
  // gets its size only once the window is made (`windowMade`), and the
  // page keeps resizes from SDL.
  let windowMade = false;
  // The most device pixels, up to `most`, whose size in CSS pixels the
  // browser's layout holds exactly (it counts in 64ths of a CSS pixel): any
  // other size it would draw the view at, resampled, a little off.
  function onLayoutGrid(most, dpr) {
    for (let size = most; size > most - 64 && size > 0; size--)
      if (Math.abs(size * 64 / dpr - Math.round(size * 64 / dpr)) < 1e-6) return size;
    return most;
  }
  // The picture in the middle of the room, its corner on a whole device
  // pixel the layout holds exactly: a picture that began part of the way
  // into a device pixel would be resampled whole, every edge smeared over two.
  function place(shown, dpr) {
    let step = 1;
    while (step < 64 && Math.abs(step * 64 / dpr - Math.round(step * 64 / dpr)) > 1e-6) step += 1;
    const snap = (css) => Math.round(css * dpr / step) * step / dpr;
    view.style.margin = canvas.style.margin = '0';
    const box = shown.getBoundingClientRect();
    const room = shown.parentElement.getBoundingClientRect();
    let bottom = box.bottom;
    for (const next of [status, over, turn]) if (next.offsetHeight) bottom = Math.max(bottom, next.getBoundingClientRect().bottom);
    const left = snap(room.left + (room.width - box.width) / 2), top = snap(room.top + (room.height - (bottom - box.top)) / 2);
    shown.style.marginLeft = Math.max(left, room.left) - box.left + 'px';
    shown.style.marginTop = Math.max(top, room.top) - box.top + 'px';
  }
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    // The lines below the game, their margins and a little air (a fixed
    // footer, on a touch screen, is beside the game and takes none).
    const below = status.offsetHeight + turn.offsetHeight + (footer.offsetParent ? footer.offsetHeight : 0) + 12;
    let width = window.innerWidth, height = window.innerHeight - below;
    if (touch && upright.matches) height -= TOUCH_FOOT;
    else if (touch) width -= 2 * TOUCH_SIDE;
    const room = Math.min(width * dpr / WIDTH, height * dpr / HEIGHT);
    const whole = Math.floor(room);
    let mode = 'whole', factor = whole, shown = whole;
    if (room < 1) {
      mode = 'shrink';
      factor = shown = Math.max(room, 0.1);
    } else if (whole / room < 0.85) {
      mode = 'smooth';
      factor = whole + 1;
      shown = room;
    }
    const root = document.documentElement.style;
    if (windowMade) {
      root.setProperty('--game-width', WIDTH * factor / dpr + 'px');
      root.setProperty('--game-height', HEIGHT * factor / dpr + 'px');
    }
    if (mode === 'smooth') {
      view.width = WIDTH * factor;
      view.height = HEIGHT * factor;
      root.setProperty('--view-width', onLayoutGrid(Math.floor(WIDTH * shown), dpr) / dpr + 'px');
      root.setProperty('--view-height', onLayoutGrid(Math.floor(HEIGHT * shown), dpr) / dpr + 'px');
    }
    view.hidden = mode !== 'smooth';
    canvas.classList.toggle('elsewhere', mode === 'smooth');
    page.fit = { mode: mode, factor: factor, shown: shown, dpr: dpr };
    place(mode === 'smooth' ? view : canvas, dpr);
    showView();
  }
  // The smooth view: the picture grown by the whole factor without blending,
  // each time the game presents a new one; the browser shrinks it smoothly
  // to the view's size on the page as it composes the page. Measured in
  // headless chromium at 1920 x 1080 (bench/page_cpu.js), this keeps 60
  // pictures a second where shrinking it here too held the game to 26.
  function showView() {
    if (!page.fit || page.fit.mode !== 'smooth') return;
    const up = view.getContext('2d', { alpha: false });
    up.imageSmoothingEnabled = false;
    up.drawImage(canvas, 0, 0, view.width, view.height);
  }
  // Seen first (page.js runs before SDL listens), and kept from SDL.
  window.addEventListener('resize', function (event) {
    event.stopImmediatePropagation();
    fit();
    wake();
  }, true);
  // The display's scaling can change with no resize (the window moved to
  // another screen): its media query says so.
  (function watchScaling() {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', function () { fit(); watchScaling(); }, { once: true });
  })();
  upright.addEventListener('change', fit);
  // A status line of two rows, an error in place of the keys: less room.
  new ResizeObserver(function () { fit(); }).observe(status);
  fit();

  // Full screen from the page's own button (F11 is the browser's).
  const full = document.getElementById('full');
  full.hidden = !document.fullscreenEnabled;
  full.addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', function () {
    full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fit();
  });

  // The touch controls hold their key while the finger stays on them.
  if (touch) {
    document.getElementById('touch').hidden = false;
    for (const button of document.querySelectorAll('#touch button')) {
      // The game's number of the control the button names.
      const control = GAME.touch.indexOf(button.dataset.control);
      const up = function () {
        if (!button.classList.contains('active')) return;
        button.classList.remove('active');
        if (window.Module && Module._orvellin_touch) Module._orvellin_touch(control, 0);
      };
      button.addEventListener('pointerdown', function (event) {
        event.preventDefault();
        wakeAudio();
        button.setPointerCapture(event.pointerId);
        button.classList.add('active');
        if (window.Module && Module._orvellin_touch) Module._orvellin_touch(control, 1);
      });
      button.addEventListener('pointerup', up);
      button.addEventListener('pointercancel', up);
      button.addEventListener('lostpointercapture', up);
      button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    }
  }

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
    if (context && context.state === 'suspended' && !document.hidden) context.resume();
  }
  // A hidden page stops its frames; its music stops with them, and goes on
  // when the page is seen again (if it was playing then).
  let hiddenWhilePlaying = false;
  document.addEventListener('visibilitychange', function () {
    const context = audioContext();
    if (!context) return;
    if (document.hidden) {
      hiddenWhilePlaying = context.state === 'running';
      if (hiddenWhilePlaying) context.suspend();
    } else if (hiddenWhilePlaying) {
      hiddenWhilePlaying = false;
      context.resume();
    }
  });
  // The game's keys, kept from the page (no scrolling, no find-as-you-type):
  // the walk, jump and give keys by their place, as the game reads them, the
  // others by what they type; and the keys that would scroll.
  const GAME_CODES = new Set(['KeyA', 'KeyD', 'KeyW', 'KeyS', 'Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                              'ArrowRight', 'Escape', 'Enter', 'NumpadEnter']);
  const GAME_KEYS = new Set(['p', 'P', 'm', 'M']);
  const STILL = new Set([' ', 'PageUp', 'PageDown', 'Home', 'End', 'Backspace']);
  // The browser's own keys: with Ctrl, Alt or Meta, the function keys, and
  // Tab. The game never reads them, and SDL would cancel them all.
  function browsersKey(event) {
    return event.ctrlKey || event.altKey || event.metaKey || event.key === 'Tab' || /^F\d+$/.test(event.key);
  }
  // A still screen (the title, the pause) rests, asking the browser for no
  // refreshes, until something happens that the game may see. Listened to
  // first, so that no other listener keeps the news from the game.
  function wake() {
    if (window.Module && Module._orvellin_wake) Module._orvellin_wake();
  }
  for (const type of ['keydown', 'keyup', 'mousedown', 'mouseup', 'pointerdown', 'pointerup', 'touchstart',
                      'touchend', 'focus', 'blur', 'gamepadconnected', 'gamepaddisconnected'])
    window.addEventListener(type, wake, true);
  document.addEventListener('visibilitychange', wake);
  document.addEventListener('fullscreenchange', wake);
  let ended = false;
  // Enter or Space on a button or link the player reached with Tab (the
  // full-screen switch, the licences) presses it, as anywhere on the web.
  function pressesControl(event) {
    const target = event.target;
    return (event.key === 'Enter' || event.key === ' ') && target instanceof Element && target.closest('footer') !== null;
  }
  window.addEventListener('keydown', function (event) {
    wakeAudio();
    // Seen here first, the browser's keys never reach SDL; a key let go
    // always does, or a key held as Ctrl went down would stick.
    if (browsersKey(event) || pressesControl(event)) {
      event.stopImmediatePropagation();
      return;
    }
    if (ended) {
      // The game is over and SDL's handler still listens: "play again" is
      // the page's, taken with any key as the end screen says.
      event.stopImmediatePropagation();
      event.preventDefault();
      if (!event.repeat && !over.hidden) playAgain();
      return;
    }
    if (GAME_CODES.has(event.code) || GAME_KEYS.has(event.key) || STILL.has(event.key)) event.preventDefault();
  }, true);
  window.addEventListener('keypress', function (event) {
    if (browsersKey(event) || ended || pressesControl(event)) event.stopImmediatePropagation();
  }, true);
  // Space presses a button when let go.
  window.addEventListener('keyup', function (event) {
    if (pressesControl(event)) event.stopImmediatePropagation();
  }, true);
  window.addEventListener('mousedown', function () { canvas.focus(); wakeAudio(); }, true);

  window.addEventListener('error', function (event) {
    fail('The game could not start: ' + (event.message || 'an error in the page').replace(/^Uncaught (Error: )?/, ''));
  });

  function playAgain() {
    // A fresh start of everything; a replay in the address plays again too.
    window.location.reload();
  }
  document.getElementById('again').addEventListener('click', playAgain);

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
      // The game's own one-line reason for stopping; what it says of the
      // files the page made from a link is said of the link.
      if (!/^orvellin: /.test(line)) return;
      const why = line.slice('orvellin: '.length);
      const linked = /^\/(map|route)\.txt: (.*)$/.exec(why);
      if (linked) fail('The ' + (linked[1] === 'map' ? 'level' : 'route') + ' in this link cannot be played: ' + linked[2]);
      else fail(why);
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
    // A new picture on the canvas: counted, as the game runs on a timer
    // while none comes.
    onPresent: function () {
      Module.pictures = (Module.pictures + 1) | 0;
      showView();
    },
    pictures: 0,
    // Module compiled and data in place: the game's own start-up follows.
    onRuntimeInitialized: function () {
      page.runtimeMs = performance.now();
    },
    onFirstFrame: function () {
      page.firstFrameMs = performance.now();
      windowMade = true;
      fit();
      say(touch ? 'The arrow buttons walk, jump, take and give; II pauses.'
                : 'A and D walk, W jumps, S picks up and sets down. Click the game if the keys do nothing.');
      canvas.focus();
    },
    onGameEnd: function (code, quit) {
      page.ended = code;
      ended = true;
      // Quit from the pause or the title: their picture would stand there
      // as if the game were waiting.
      if (quit) document.body.classList.add('quit');
      if (code === 0 && page.error === null) {
        status.hidden = true;
        over.hidden = false;
        document.getElementById('again').focus();
      } else if (page.error === null) {
        fail('The game stopped.');
      }
    },
    preRun: [],
  };
  // SDL makes an audio context of its own unless one is there. This one
  // plays the game's music at its own rate (44.1 kHz), so that the browser
  // resamples it rather than the game, and with playback's larger buffers,
  // which wake the audio thread a fraction as often as a game's low latency
  // would: the music needs no quicker answer.
  try {
    Module.SDL2 = { audioContext: new AudioContext({ latencyHint: 'playback', sampleRate: 44100 }) };
  } catch (error) {
    // A browser that cannot make it so leaves the audio to SDL.
  }

  // The packed data, fetched by the page rather than by the game's script so
  // that a download that arrives damaged is named as such (the game would
  // only find an image it cannot read). Checked by its SHA-256 where the
  // browser offers it (a secure context: https, or this machine), else by
  // its size.
  const DATA = 'orvellin.data';
  const expectedDigest = (document.querySelector('meta[name="orvellin-data-sha256"]') || {}).content;
  let data = null;
  // A response's body: at most `most` bytes, whatever the server says of
  // the size (more throws 'too big'), each piece reported to `progress`.
  async function bodyOf(response, most, progress) {
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (total > most) throw new Error('too big');
    return LevelLink.readAtMost(response.body, most, progress && function (received) { progress(received, total); });
  }
  async function fetchData() {
    const response = await fetch(DATA);
    if (!response.ok) throw new Error('the site answered with status ' + response.status);
    const bytes = await bodyOf(response, Infinity, function (received, total) {
      if (total) say('Loading… ' + Math.floor(100 * received / total) + ' % of ' + (total / 1048576).toFixed(1) + ' MB');
    });
    if (window.crypto && crypto.subtle && /^[0-9a-f]{64}$/.test(expectedDigest || '')) {
      const digest = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)))
        .map((b) => b.toString(16).padStart(2, '0')).join('');
      if (digest !== expectedDigest) throw new Error('damaged');
    }
    return bytes.buffer;
  }
  Module.getPreloadedPackage = function (name, size) {
    if (data && data.byteLength !== size) {
      fail('The game\'s data (' + DATA + ') arrived damaged: reload the page to fetch it again.');
      return null;
    }
    return data;
  };

  function start() {
    fetchData().then(function (buffer) {
      data = buffer;
      const script = document.createElement('script');
      script.src = 'orvellin.js';
      script.onerror = function () { fail('Could not load orvellin.js from the server.'); };
      document.body.appendChild(script);
    }).catch(function (error) {
      fail(error.message === 'damaged'
        ? 'The game\'s data (' + DATA + ') arrived damaged: reload the page to fetch it again.'
        : 'Could not load the game\'s data (' + DATA + '): ' + error.message + '.');
    });
  }

  // index.html#level=CODE plays a level from a link or from the level
  // editor (editor.html), and #level=CODE&route=CODE a route on it as a
  // replay: the fragment stays in the browser, so any static host serves
  // them. What the code holds is outside input, checked as a level file is.
  const fragment = new URLSearchParams(window.location.hash.slice(1));
  const levelCode = fragment.get('level');
  // A new fragment (a link pasted into this tab) is a new game.
  window.addEventListener('hashchange', function () { window.location.reload(); });
  if (levelCode !== null) {
    const routeCode = fragment.get('route');
    Promise.all([LevelLink.decode(levelCode), routeCode === null ? null : LevelLink.decode(routeCode)])
      .then(function ([level, route]) {
        Module.arguments = ['--level', '/map.txt'].concat(route === null ? [] : ['--replay', '/route.txt', '1']);
        Module.preRun.push(function () {
          FS.writeFile('/map.txt', level);
          if (route !== null) FS.writeFile('/route.txt', route);
        });
        start();
      }, function (error) {
        fail('The level in this link cannot be played: ' + error.message + '.');
      });
    return;
  }
  if (!replay) {
    start();
    return;
  }
  // A replay script is a few kilobytes; this is far more than a route through
  // any level, and far less than would trouble the browser.
  const MOST_BYTES = 2 * 1024 * 1024;
  const WAIT_MS = 15000;
  // The script's name as the page shows it: its file's name, of letters,
  // digits and a few marks, and short.
  function nameOf(link) {
    const last = link.split(/[?#]/)[0].split('/').pop() || 'replay';
    const clean = last.replace(/[^A-Za-z0-9._-]/g, '');
    return (clean || 'replay').slice(0, 40);
  }
  const name = nameOf(replay);
  let url = null;
  try {
    url = new URL(replay, window.location.href);
  } catch (error) {
    url = null;
  }
  if (!url || url.origin !== window.location.origin) {
    fail('The replay ' + name + ' was not played: a replay must come from this site.');
    return;
  }
  const abort = new AbortController();
  const timer = setTimeout(function () { abort.abort(); }, WAIT_MS);
  fetch(url, { mode: 'same-origin', credentials: 'same-origin', signal: abort.signal }).then(function (response) {
    if (!response.ok) throw new Error('status ' + response.status);
    return bodyOf(response, MOST_BYTES);
  }).then(function (bytes) {
    const text = new TextDecoder().decode(bytes);
    clearTimeout(timer);
    const speed = Number(params.get('speed') || '1');
    // Up to as fast as the most frames the page runs on one refresh.
    const clamped = Number.isFinite(speed) ? Math.min(Math.max(speed, 1), GAME.mostSpeed) : 1;
    Module.arguments = ['--replay', '/replay.txt', String(clamped)];
    Module.preRun.push(function () { FS.writeFile('/replay.txt', text); });
    start();
  }).catch(function (error) {
    clearTimeout(timer);
    let why = 'it could not be loaded';
    if (error.message === 'too big') why = 'it is larger than ' + MOST_BYTES / 1048576 + ' MB';
    else if (error.name === 'AbortError') why = 'the site did not send it within ' + WAIT_MS / 1000 + ' s';
    else if (/^status \d+$/.test(error.message)) why = 'the site answered with ' + error.message;
    fail('The replay ' + name + ' was not played: ' + why + '.');
  });
})();
