// SPDX-License-Identifier: MIT
#pragma once
// Showing the game's 960 x 640 picture in a window of any size. At exactly
// that size the game draws straight onto the window's own surface and
// presents it, as it always has. Elsewhere it draws onto a picture of its
// own, shown as large as the window takes in the picture's shape: by a whole
// factor (pixels stay sharp) when that fills most of the room, else
// enlarged by the next whole factor without blending and shrunk smoothly
// onto the room, so that every pixel keeps its edges to within a window
// pixel and a full screen on a 1080-row display is filled, not half black.

#include "draw/screen.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace orvellin {

// How the picture lands in a window `width` x `height`: where, and by which
// whole factor it is enlarged first (0 before a smooth shrink from 1).
struct Placement {
    SDL_Rect place;
    int whole = 1;        // the whole factor the picture is enlarged by, pixel for pixel
    bool smooth = false;  // then shrunk onto `place` with blending
};
Placement placement_in(int width, int height);
SDL_Rect picture_place(int width, int height);

// For each window column (or row) of the place, the two picture columns it
// blends and the second one's weight out of 256.
struct Taps {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<std::uint16_t> weight;
};
Taps taps_for(int picture_size, int place_size, int whole);

struct Presenter {
    SDL_Surface* window_surface = nullptr;  // the window's surface as last taken
    int width = 0;                          // and its size then
    int height = 0;
    SurfacePtr picture;        // the game's own picture, when not drawn straight
    bool whole_window = true;  // the next present pushes the black edges too
    Placement placement;       // for the window as last taken
    Taps across;               // for a smooth placement
    Taps down;
    std::vector<std::uint32_t> made;  // picture rows made across, for the next present
};

// Takes the window's surface anew when the window changed (`changed`: the
// frame brought a window event, after which SDL may hand out a new surface at
// the old one's address), and points the screen at what the game should draw
// on. Call before drawing a frame.
void fit_to_window(SDL_Window* window, Presenter& presenter, Screen& screen, bool changed = false);

// Shows the frame drawn on the screen.
void present(SDL_Window* window, Presenter& presenter, const Screen& screen);

// Between full screen (the desktop's size) and the window as it was.
void toggle_full_screen(SDL_Window* window);

}  // namespace orvellin
