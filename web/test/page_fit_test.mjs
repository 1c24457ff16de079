// SPDX-License-Identifier: MIT
// The game page's fit of its picture to the screen (web/page/fit.js) in
// Node, without a browser: the mode and factor for rooms and display
// scalings, the sizes the browser's layout holds exactly, and the corner
// snapped to a device pixel it holds. Prints one line per check; exits 1
// when one fails.
import { fitPicture, onLayoutGrid, snapped } from '../page/fit.js';

let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what + (detail === undefined ? '' : ' (' + JSON.stringify(detail) + ')'));
  if (!ok) failures += 1;
}

const PICTURE = { width: 960, height: 640 };
// Each case: the room in CSS pixels, the device pixels a CSS pixel, and the
// fit meant: its mode, factor and the factor it is shown at.
const FITS = [
  ['the room of the picture itself', 960, 640, 1, 'whole', 1, 1],
  ['a little more room than the picture', 1000, 700, 1, 'whole', 1, 1],
  ['twice the picture, in device pixels', 1000, 720, 2, 'whole', 2, 2],
  ['a 1920 x 1000 room: the whole factor would fill 64 %', 1920, 1000, 1, 'smooth', 2, 1.5625],
  ['a 1920 x 1280 room fills at twice', 1920, 1280, 1, 'whole', 2, 2],
  ['125 % scaling: 1.3 would be shown at 1', 1000, 700, 1.25, 'smooth', 2, 1.3020833333333333],
  ['just above the share that fills well', 960 * 1.17, 2000, 1, 'whole', 1, 1],
  ['just below it', 960 * 1.18, 2000, 1, 'smooth', 2, 1.18],
  ['half the picture shrinks to it', 480, 320, 1, 'shrink', 0.5, 0.5],
  ['half the picture at 200 % is whole', 480, 320, 2, 'whole', 1, 1],
  ['a room far too small holds a tenth', 50, 30, 1, 'shrink', 0.1, 0.1],
  ['no room left below the lines', 800, -10, 1, 'shrink', 0.1, 0.1],
];
for (const [what, width, height, dpr, mode, factor, shown] of FITS) {
  const fit = fitPicture(width, height, dpr, PICTURE);
  check(fit.mode === mode && Math.abs(fit.factor - factor) < 1e-9 && Math.abs(fit.shown - shown) < 1e-9, what, fit);
}

// The layout counts in 64ths of a CSS pixel: at 125 % only every fifth
// device pixel is a size it holds, at 150 % and 300 % every third, at 100 %
// and 200 % each; where none is within 64 device pixels, the size asked for.
const GRID = [[1253, 1.25, 1250], [1250, 1.25, 1250], [1001, 1.5, 999], [1171, 3, 1170], [1542, 1, 1542],
              [1463, 2, 1463], [1000, 1.1, 990], [500, 1.0123, 500]];
for (const [most, dpr, size] of GRID)
  check(onLayoutGrid(most, dpr) === size, 'at most ' + most + ' device pixels at ' + dpr + ', ' + size, onLayoutGrid(most, dpr));

// A corner in CSS pixels to the nearest device pixel whose place the layout
// holds exactly.
const SNAPS = [[10.3, 1, 10], [10.3, 2, 10.5], [10.3, 1.25, 12], [10.3, 1.5, 10], [-3.1, 1, -3]];
for (const [css, dpr, place] of SNAPS)
  check(Math.abs(snapped(css, dpr) - place) < 1e-9, css + ' CSS px at ' + dpr + ' snaps to ' + place, snapped(css, dpr));

process.exit(failures ? 1 : 0);
