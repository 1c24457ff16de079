// SPDX-License-Identifier: MIT
// Browser only: the view of the level, in CSS pixels of the zoomed level
// scrolled past the canvas's top-left corner, and the zoom (screen pixels
// per level pixel). The object itself is what the tests read as
// window.editor.view.
import { TILE } from './tiles.js';

const ZOOMS = [1 / 8, 3 / 16, 1 / 4, 3 / 8, 1 / 2, 3 / 4, 1];
const ZOOM_NAMES = ['1/8', '3/16', '1/4', '3/8', '1/2', '3/4', '1'];

// `changed()` is called after every move, `showZoom(name)` after a zoom.
export function makeView(canvas, doc, changed, showZoom) {
  const view = { x: 0, y: 0, zoom: 1 / 4 };
  view.zoomTo = function (index, cx, cy) {
    const zoom = ZOOMS[Math.max(0, Math.min(ZOOMS.length - 1, index))];
    if (cx === undefined) {
      cx = canvas.clientWidth / 2;
      cy = canvas.clientHeight / 2;
    }
    // The level's point under (cx, cy) stays there.
    view.x = (view.x + cx) / view.zoom * zoom - cx;
    view.y = (view.y + cy) / view.zoom * zoom - cy;
    view.zoom = zoom;
    showZoom(ZOOM_NAMES[ZOOMS.indexOf(zoom)]);
    changed();
  };
  view.zoomBy = (step, cx, cy) => view.zoomTo(ZOOMS.indexOf(view.zoom) + step, cx, cy);
  const fits = (zoom) => doc.width * TILE * zoom <= canvas.clientWidth && doc.height * TILE * zoom <= canvas.clientHeight;
  // The largest zoom up to 1/2 that shows the whole level, centred.
  view.fit = function () {
    let index = 0;
    while (index < 4 && fits(ZOOMS[index + 1])) index++;
    view.zoom = ZOOMS[index];
    showZoom(ZOOM_NAMES[index]);
    view.x = (doc.width * TILE * view.zoom - canvas.clientWidth) / 2;
    view.y = (doc.height * TILE * view.zoom - canvas.clientHeight) / 2;
    changed();
  };
  // Some of the level always stays in sight.
  view.clamp = function () {
    const keep = 48;
    view.x = Math.min(Math.max(view.x, keep - canvas.clientWidth), doc.width * TILE * view.zoom - keep);
    view.y = Math.min(Math.max(view.y, keep - canvas.clientHeight), doc.height * TILE * view.zoom - keep);
  };
  view.scrollBy = function (dx, dy) {
    view.x += dx;
    view.y += dy;
    changed();
  };
  view.centreOn = function (c, r) {
    view.x = (c + 0.5) * TILE * view.zoom - canvas.clientWidth / 2;
    view.y = (r + 0.5) * TILE * view.zoom - canvas.clientHeight / 2;
    changed();
  };
  // An edge added at the top or left moves the tiles a tile down or right:
  // the view follows, so that they stay where they were on screen.
  view.follow = function (edge, step) {
    if (edge === 'top') view.y += step * TILE * view.zoom;
    if (edge === 'left') view.x += step * TILE * view.zoom;
  };
  // The cell under a mouse event, in or out of the level.
  view.cellAt = function (event) {
    const box = canvas.getBoundingClientRect();
    const size = TILE * view.zoom;
    return { c: Math.floor((event.clientX - box.left + view.x) / size),
             r: Math.floor((event.clientY - box.top + view.y) / size) };
  };
  return view;
}
