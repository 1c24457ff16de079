// SPDX-License-Identifier: MIT
// Browser only: the game's picture fitted to the screen. Its size comes from
// fit.js; this puts it on the page, in the room the status line, the links
// and (on a touch screen) the pads leave, and follows every change of that
// room: a resize, a turn of the phone, another display's scaling, a status
// line of two rows.
//
// The game's canvas keeps the game's own pixels: the browser grows it by a
// whole factor as it puts the page on the screen (CSS 'pixelated'), and the
// smooth view is drawn from it. SDL would make the canvas as large as its
// box when its window is made and at every resize of the page, and draw the
// picture at 1:1 in the middle of it: the box gets its size only once the
// window is made (`pictureMade`), and the page keeps resizes from SDL.
import { fitPicture, onLayoutGrid, snapped } from './fit.js';

// As page.css leaves them: a pad of two 64 px buttons and its margins
// beside the game, and, held upright, the pads below it.
const TOUCH_SIDE = 156;
const TOUCH_FOOT = 84;

// pg: game, api, canvas, status, over, touch, and wake (from input.js).
// Adds fit, showView and pictureMade.
export function installScreen(pg) {
  const { game, canvas, status, over, touch } = pg;
  const view = document.getElementById('view');
  const footer = document.querySelector('footer');
  const turn = document.getElementById('turn');
  const upright = matchMedia('(orientation: portrait)');
  let windowMade = false;

  // The picture in the middle of the room, its corner where the layout
  // holds it on a whole device pixel.
  function place(shown, dpr) {
    view.style.margin = canvas.style.margin = '0';
    const box = shown.getBoundingClientRect();
    const room = shown.parentElement.getBoundingClientRect();
    let bottom = box.bottom;
    for (const next of [status, over, turn]) if (next.offsetHeight) bottom = Math.max(bottom, next.getBoundingClientRect().bottom);
    const left = snapped(room.left + (room.width - box.width) / 2, dpr);
    const top = snapped(room.top + (room.height - (bottom - box.top)) / 2, dpr);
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
    const { mode, factor, shown } = fitPicture(width, height, dpr, game);
    const root = document.documentElement.style;
    if (windowMade) {
      root.setProperty('--game-width', game.width * factor / dpr + 'px');
      root.setProperty('--game-height', game.height * factor / dpr + 'px');
    }
    if (mode === 'smooth') {
      view.width = game.width * factor;
      view.height = game.height * factor;
      root.setProperty('--view-width', onLayoutGrid(Math.floor(game.width * shown), dpr) / dpr + 'px');
      root.setProperty('--view-height', onLayoutGrid(Math.floor(game.height * shown), dpr) / dpr + 'px');
    }
    view.hidden = mode !== 'smooth';
    canvas.classList.toggle('elsewhere', mode === 'smooth');
    pg.api.fit = { mode: mode, factor: factor, shown: shown, dpr: dpr };
    place(mode === 'smooth' ? view : canvas, dpr);
    showView();
  }
  // The smooth view: the picture grown by the whole factor without blending,
  // each time the game presents a new one; the browser shrinks it smoothly
  // to the view's size on the page as it composes the page. Measured in
  // headless chromium at 1920 x 1080 (bench/page_cpu.js), this keeps 60
  // pictures a second where shrinking it here too held the game to 26.
  function showView() {
    if (!pg.api.fit || pg.api.fit.mode !== 'smooth') return;
    const up = view.getContext('2d', { alpha: false });
    up.imageSmoothingEnabled = false;
    up.drawImage(canvas, 0, 0, view.width, view.height);
  }
  // Seen first (the page's scripts run before SDL listens), and kept from SDL.
  window.addEventListener('resize', function (event) {
    event.stopImmediatePropagation();
    fit();
    pg.wake();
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

  // The game's window is made: from now on its box has the fitted size.
  function pictureMade() {
    windowMade = true;
    fit();
  }
  Object.assign(pg, { fit, showView, pictureMade });
}
