// SPDX-License-Identifier: MIT
// Browser only: how large the game's picture is shown, counted in device
// pixels, so that at any display scaling each game pixel is a whole number
// of them. No page in here, only the sums, so that Node can hold them to
// their rule (web/test/page_fit_test.mjs).

// The largest whole factor is shown if it fills this much of the room; else
// it would leave much of the room empty (a 1920 x 1080 screen).
export const FILLS_WELL = 0.85;
// The browser's layout counts in 64ths of a CSS pixel.
const LAYOUT_STEPS = 64;

// The picture (`picture.width` x `picture.height` game pixels) in a room of
// `width` x `height` CSS pixels at `dpr` device pixels a CSS pixel:
// 'whole', the largest whole factor; 'smooth', the next whole factor,
// smoothly shrunk to `shown`; or, below 1:1, 'shrink' to the size that fits.
export function fitPicture(width, height, dpr, picture) {
  const room = Math.min(width * dpr / picture.width, height * dpr / picture.height);
  const whole = Math.floor(room);
  if (room < 1) {
    const factor = Math.max(room, 0.1);
    return { mode: 'shrink', factor: factor, shown: factor };
  }
  if (whole / room < FILLS_WELL) return { mode: 'smooth', factor: whole + 1, shown: room };
  return { mode: 'whole', factor: whole, shown: whole };
}

// Whether `size` device pixels are a size the layout holds exactly.
function exact(size, dpr) {
  return Math.abs(size * LAYOUT_STEPS / dpr - Math.round(size * LAYOUT_STEPS / dpr)) < 1e-6;
}

// The most device pixels, up to `most`, whose size in CSS pixels the layout
// holds exactly: any other size the browser would draw the view at,
// resampled, a little off.
export function onLayoutGrid(most, dpr) {
  for (let size = most; size > most - LAYOUT_STEPS && size > 0; size--)
    if (exact(size, dpr)) return size;
  return most;
}

// `css` pixels moved to the nearest whole device pixel that the layout also
// holds exactly: a picture whose corner began part of the way into a device
// pixel would be resampled whole, every edge smeared over two.
export function snapped(css, dpr) {
  let step = 1;
  while (step < LAYOUT_STEPS && !exact(step, dpr)) step += 1;
  return Math.round(css * dpr / step) * step / dpr;
}
