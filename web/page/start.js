// SPDX-License-Identifier: MIT
// Browser only: the game's start in the page: its packed data fetched and
// checked, its script loaded, what it says turned into the page's one status
// line, and what it plays: the shipped level, a level (and a route) from a
// link, or a replay script named in the address.
//
// index.html?replay=URL[&speed=N] plays the replay script at URL instead of
// the keyboard and keeps the last trace line in window.orvellin.trace. A
// link is outside input: the script must come from this page's own origin,
// small and soon, and the page names it only by a cleaned, short name.
//
// index.html#level=CODE plays a level from a link or from the level editor
// (editor.html), and #level=CODE&route=CODE a route on it as a replay: the
// fragment stays in the browser, so any static host serves them. What the
// code holds is outside input, checked as a level file is.

const DATA = 'orvellin.data';
// A replay script is a few kilobytes; this is far more than a route through
// any level, and far less than would trouble the browser.
const MOST_BYTES = 2 * 1024 * 1024;
const WAIT_MS = 15000;

// A response's body: at most `most` bytes, whatever the server says of the
// size (more throws 'too big'), each piece reported to `progress`.
async function bodyOf(response, most, progress) {
  const total = Number(response.headers.get('Content-Length')) || 0;
  if (total > most) throw new Error('too big');
  return LevelLink.readAtMost(response.body, most, progress && function (received) { progress(received, total); });
}

// The script's name as the page shows it: its file's name, of letters,
// digits and a few marks, and short.
function nameOf(link) {
  const last = link.split(/[?#]/)[0].split('/').pop() || 'replay';
  const clean = last.replace(/[^A-Za-z0-9._-]/g, '');
  return (clean || 'replay').slice(0, 40);
}

// pg: game, api, canvas, status, over, touch, say, fail, showView,
// pictureMade, audioForGame. Adds ended and playAgain, and starts the game.
export function installStart(pg) {
  const { api, canvas, status, over, say, fail } = pg;
  pg.ended = false;

  window.addEventListener('error', function (event) {
    fail('The game could not start: ' + (event.message || 'an error in the page').replace(/^Uncaught (Error: )?/, ''));
  });

  pg.playAgain = function () {
    // A fresh start of everything; a replay in the address plays again too.
    window.location.reload();
  };
  document.getElementById('again').addEventListener('click', pg.playAgain);

  window.Module = {
    canvas: canvas,
    arguments: [],
    print: function (line) {
      api.trace.push(line);
      if (api.trace.length > 100) api.trace.shift();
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
      pg.showView();
    },
    pictures: 0,
    // Module compiled and data in place: the game's own start-up follows.
    onRuntimeInitialized: function () {
      api.runtimeMs = performance.now();
    },
    onFirstFrame: function () {
      api.firstFrameMs = performance.now();
      pg.pictureMade();
      say(pg.touch ? 'The arrow buttons walk, jump, take and give; II pauses.'
                   : 'A and D walk, W jumps, S picks up and sets down. Click the game if the keys do nothing.');
      canvas.focus();
    },
    onGameEnd: function (code, quit) {
      api.ended = code;
      pg.ended = true;
      // Quit from the pause or the title: their picture would stand there
      // as if the game were waiting.
      if (quit) document.body.classList.add('quit');
      if (code === 0 && api.error === null) {
        status.hidden = true;
        over.hidden = false;
        document.getElementById('again').focus();
      } else if (api.error === null) {
        fail('The game stopped.');
      }
    },
    preRun: [],
  };
  const audio = pg.audioForGame();
  if (audio) Module.SDL2 = audio;

  // The packed data, fetched by the page rather than by the game's script so
  // that a download that arrives damaged is named as such (the game would
  // only find an image it cannot read). Checked by its SHA-256 where the
  // browser offers it (a secure context: https, or this machine), else by
  // its size.
  const expectedDigest = (document.querySelector('meta[name="orvellin-data-sha256"]') || {}).content;
  let data = null;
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

  const fragment = new URLSearchParams(window.location.hash.slice(1));
  const levelCode = fragment.get('level');
  // A new fragment (a link pasted into this tab) is a new game.
  window.addEventListener('hashchange', function () { window.location.reload(); });
  const params = new URLSearchParams(window.location.search);
  const replay = params.get('replay');
  if (levelCode !== null) startLinked(levelCode, fragment.get('route'));
  else if (replay) startReplay(replay, params.get('speed'));
  else start();

  function startLinked(levelCode, routeCode) {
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
  }

  function startReplay(replay, speedParam) {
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
      const speed = Number(speedParam || '1');
      // Up to as fast as the most frames the page runs on one refresh.
      const clamped = Number.isFinite(speed) ? Math.min(Math.max(speed, 1), pg.game.mostSpeed) : 1;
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
  }
}
