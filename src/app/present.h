// SPDX-License-Identifier: MIT
#pragma once
// Showing the game's 960 x 640 picture in a window of any size. At exactly
// that size the game draws straight onto the window's own surface and
// presents it, as it always has; in a larger window it draws onto a picture
// of its own, which is scaled by the largest whole factor that fits (pixels
// stay sharp), centred on black; in a smaller one it is shrunk to fit.

#include "draw/screen.h"

#include <SDL.h>

namespace orvellin {

// Where the picture lands in a window `width` x `height`.
SDL_Rect picture_place(int width, int height);

struct Presenter {
    SDL_Surface* window_surface = nullptr;  // the window's surface as last taken
    int width = 0;                          // and its size then
    int height = 0;
    SurfacePtr picture;        // the game's own picture, when not drawn straight
    bool whole_window = true;  // the next present pushes the black edges too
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
