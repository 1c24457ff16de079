// SPDX-License-Identifier: MIT
// Browser only: what the player does to the page, and what of it reaches the
// game: the keys (the game's kept from the page, the browser's let through),
// the touch buttons, the full-screen button, and the wake of a resting game
// at anything it may see (gamepads too: SDL reads them itself).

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
// Enter or Space on a button or link the player reached with Tab (the
// full-screen switch, the licences) presses it, as anywhere on the web.
function pressesControl(event) {
  const target = event.target;
  return (event.key === 'Enter' || event.key === ' ') && target instanceof Element && target.closest('footer') !== null;
}

// pg: game, canvas, over, touch, ended, fit, wakeAudio, and playAgain (from
// start.js). Adds wake.
export function installInput(pg) {
  const { canvas, over } = pg;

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
    pg.fit();
  });

  // The touch controls hold their key while the finger stays on them.
  if (pg.touch) {
    document.getElementById('touch').hidden = false;
    for (const button of document.querySelectorAll('#touch button')) {
      // The game's number of the control the button names.
      const control = pg.game.touch.indexOf(button.dataset.control);
      const up = function () {
        if (!button.classList.contains('active')) return;
        button.classList.remove('active');
        if (window.Module && Module._orvellin_touch) Module._orvellin_touch(control, 0);
      };
      button.addEventListener('pointerdown', function (event) {
        event.preventDefault();
        pg.wakeAudio();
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

  window.addEventListener('keydown', function (event) {
    pg.wakeAudio();
    // Seen here first, the browser's keys never reach SDL; a key let go
    // always does, or a key held as Ctrl went down would stick.
    if (browsersKey(event) || pressesControl(event)) {
      event.stopImmediatePropagation();
      return;
    }
    if (pg.ended) {
      // The game is over and SDL's handler still listens: "play again" is
      // the page's, taken with any key as the end screen says.
      event.stopImmediatePropagation();
      event.preventDefault();
      if (!event.repeat && !over.hidden) pg.playAgain();
      return;
    }
    if (GAME_CODES.has(event.code) || GAME_KEYS.has(event.key) || STILL.has(event.key)) event.preventDefault();
  }, true);
  window.addEventListener('keypress', function (event) {
    if (browsersKey(event) || pg.ended || pressesControl(event)) event.stopImmediatePropagation();
  }, true);
  // Space presses a button when let go.
  window.addEventListener('keyup', function (event) {
    if (pressesControl(event)) event.stopImmediatePropagation();
  }, true);
  window.addEventListener('mousedown', function () { canvas.focus(); pg.wakeAudio(); }, true);

  pg.wake = wake;
}
