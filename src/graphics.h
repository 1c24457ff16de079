// SPDX-License-Identifier: MIT
#pragma once
// The sprite images of the game, where its data files are found, and the
// drawing surface that every layer of a frame is drawn onto.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A data file that cannot be opened or decoded, or a media layer that cannot
// start: the entry point prints the message on one line and exits with 1.
struct GameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One decoded sprite image, kept with its mirror image so that drawing a
// knight facing left costs no more than drawing one facing right.
struct Image {
    SDL_Surface* surface = nullptr;
    SDL_Surface* mirrored = nullptr;
    int width() const { return surface->w; }
    int height() const { return surface->h; }
};

using ActionTable = std::map<std::string, std::vector<Image>>;
using Registry = std::map<std::string, ActionTable>;

// Sprite name -> action -> frames in animation order. Empty until
// init_graphics() has loaded every image; read-only afterwards.
extern Registry graphics;

// A line of text drawn in this frame: what the replay lists in its trace.
struct DrawnText {
    std::string text;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The window's drawing surface, with the texts drawn on it since the last
// clear_screen().
struct Screen {
    explicit Screen(SDL_Surface* surface_ = nullptr) : surface(surface_) {}

    SDL_Surface* surface = nullptr;
    std::vector<DrawnText> texts;
    // Lines already rendered, by font and text: the HUD shows the same few
    // lines for many frames, and rendering one costs more than drawing it.
    std::map<std::pair<TTF_Font*, std::string>, SurfacePtr> rendered;
    // A screen that stays the same from frame to frame (the title, the end)
    // is drawn once: `page` names what the surface shows, `page_texts` are
    // its lines. clear_screen() forgets it.
    std::string page;
    std::vector<DrawnText> page_texts;
};

// While one lives, the decoders' own notes on standard error (libpng's and
// libmpg123's) go nowhere: a file that fails is reported once, by us, on one
// line that names it.
class QuietDecoders {
public:
    QuietDecoders();
    ~QuietDecoders();
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

private:
    int saved_stderr_;
};

// The directory every data path is resolved against: the unpack directory
// when running from the self-unpacking package, otherwise the current
// working directory (never the directory of the program file).
std::string resource_dir();
std::string resource_path(const std::string& path);

// Reads "sprites/<name>" as PNG, converted for drawing onto `window`.
Image load(const std::string& name, SDL_Window* window);
void init_graphics(SDL_Window* window);
void free_graphics();

// The frames of (name, action); both are known to be in the registry.
const std::vector<Image>& frames_of(const std::string& name, const std::string& action);

void draw_image(Screen& screen, const Image& image, int x, int y, bool flip);
// `image` at half its size, from every second pixel of every second row, so
// that a 4 x 4 logical pixel stays a whole 2 x 2 block; `dim` draws it
// translucent. The small copies are made on first use and kept with the images.
void draw_image_half(Screen& screen, const Image& image, int x, int y, bool dim);
void clear_screen(Screen& screen);
// clear_screen() with `backdrop` (opaque, at least the surface's size) instead
// of black, moved `offset` pixels left and repeated to its right. It is copied
// from a copy in the surface's own format: a plain copy of the whole window
// costs a fraction of a blended one.
void clear_screen_to(Screen& screen, const Image& backdrop, int offset);
// True, with the page's texts listed again, when the surface already shows
// `page` as drawn and ended with end_page().
bool keep_page(Screen& screen, const std::string& page);
void end_page(Screen& screen, const std::string& page);

// Nominal font sizes of the game (72, 48, 36) are scaled so that every line
// the game shows fits the window in the shipped face.
int font_point_size(int nominal);
TTF_Font* open_font(int nominal);

// Every text of the game is drawn through these two, white and anti-aliased,
// placed by its top-left corner; the centred form places it at
// x = window width / 2 - floor(w / 2).
void draw_text(Screen& screen, TTF_Font* font, const std::string& text, int x, int y);
void draw_text_centered(Screen& screen, TTF_Font* font, const std::string& text, int y);
