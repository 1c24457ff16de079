// SPDX-License-Identifier: MIT
#include "draw/images.h"

#include "core/error.h"
#include "core/resources.h"
#include "sim/animations.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace orvellin {

// Decodes the PNG files listed in a table into 32-bit surfaces, keeps each with its mirror image,
// and copies them onto the screen whole, at half size or as a backdrop. init_graphics() has to
// succeed before anything is drawn: it fills this map and then a vector of pointers into it, by
// which image_of() finds the images of a simulation sprite. Half-size and opaque copies are made
// on first use by derived() and kept under the address of the source surface, so they belong to
// the images loaded at that time. The images own raw surfaces, which free_graphics() releases.
Registry graphics;

namespace {

// Copies of registry images made for one way of drawing them (the window's
// own format, half size), by image and way; freed with the registry.
enum class Derived { opaque, half, half_dim };
// The window's format is not part of the key: an opaque copy keeps the format of the call that
// made it, which is why clear_screen_to() compares formats before it copies bytes.
std::map<std::pair<const SDL_Surface*, Derived>, SurfacePtr> derived_images;

// One animation's art: the files stand in frame order, and their number is what
// check_art_against_animations() compares with the simulation's count.
struct RegistryRow {
    const char* name;
    const char* action;
    std::vector<const char*> files;
};

// In load order. File names are not derived from the sprite names: the walls
// carry compass letters, and wall_full / wall_empty cross over on purpose.
const std::vector<RegistryRow> REGISTRY_TABLE = {
    {"frame", "idle", {"game_window.png"}},
    {"corner_image", "idle", {"game_corner_image.png"}},
    {"knight", "idle", {"knight_idle_1.png"}},
    {"knight", "walk", {"knight_walk_1.png", "knight_walk_2.png"}},
    {"knight", "jump", {"knight_jump_1.png"}},
    {"princess",
     "idle",
     {"princess_idle_1.png", "princess_idle_2.png", "princess_idle_3.png", "princess_idle_4.png",
      "princess_idle_5.png"}},
    {"flower", "idle", {"flower_idle_1.png", "flower_idle_2.png"}},
    {"flower", "boxed", {"flower_boxed.png"}},
    {"bunny", "idle", {"bunny_idle_1.png", "bunny_idle_2.png"}},
    {"bunny", "boxed", {"bunny_boxed.png"}},
    {"cat", "idle", {"cat_idle_1.png", "cat_idle_2.png"}},
    {"cat", "boxed", {"cat_boxed.png"}},
    {"crown", "idle", {"crown_idle_1.png", "crown_idle_2.png", "crown_idle_3.png", "crown_idle_4.png"}},
    {"crown", "boxed", {"crown_boxed.png"}},
    {"tree", "idle", {"tree_idle_1.png", "tree_idle_2.png"}},
    {"tree", "boxed", {"tree_boxed.png"}},
    {"horse", "idle", {"horse_idle_1.png", "horse_idle_2.png", "horse_idle_3.png"}},
    {"horse", "boxed", {"horse_boxed.png"}},
    {"house", "idle", {"house_idle_1.png", "house_idle_2.png"}},
    {"house", "boxed", {"house_boxed.png"}},
    {"tower", "idle", {"tower_idle_1.png"}},
    {"tower", "boxed", {"tower_boxed.png"}},
    {"dragon", "idle", {"dragon_idle_1.png", "dragon_idle_2.png", "dragon_idle_3.png"}},
    {"dragon", "boxed", {"dragon_boxed.png"}},
    {"star",
     "idle",
     {"star_idle_1.png", "star_idle_2.png", "star_idle_3.png", "star_idle_4.png", "star_idle_5.png", "star_idle_6.png",
      "star_idle_7.png"}},
    {"star", "boxed", {"star_boxed.png"}},
    {"moon", "idle", {"moon_idle.png"}},
    {"sky", "idle", {"sky.png"}},
    {"carry_here", "idle", {"carry_here.png"}},
    {"carry_not_here", "idle", {"carry_not_here.png"}},
    {"wall_brick", "idle", {"wall_brick.png"}},
    {"wall_top", "idle", {"wall_n.png"}},
    {"wall_left_top", "idle", {"wall_nw.png"}},
    {"wall_right_top", "idle", {"wall_ne.png"}},
    {"wall_full", "idle", {"wall_all.png"}},
    {"wall_right", "idle", {"wall_e.png"}},
    {"wall_left", "idle", {"wall_w.png"}},
    {"wall_empty", "idle", {"wall_full.png"}},
};

// Reverses each row of 32-bit pixels into a new surface that the caller owns. It reads the pixels
// without a lock, so the source must be 32 bits wide per pixel and not yet run-length encoded;
// load() therefore calls it before prepare_for_blending().
SDL_Surface* mirror_of(SDL_Surface* src)
{
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, src->format->format);
    if (!dst)
        throw GameError(std::string("cannot make a mirrored image: ") + SDL_GetError());
    // Rows are found by pitch, since a surface may pad its rows beyond the width. In a row 4
    // pixels wide, column 0 goes to 3 and column 1 to 2.
    for (int row = 0; row < src->h; ++row) {
        auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + row * src->pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + row * dst->pitch);
        for (int col = 0; col < src->w; ++col)
            out[src->w - 1 - col] = in[col];
    }
    return dst;
}

void prepare_for_blending(SDL_Surface* surface)
{
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    // Most sprites are largely transparent: run-length encoding makes a
    // blended copy cost what its opaque pixels cost.
    SDL_SetSurfaceRLE(surface, 1);
}

// Works on a half-made image too, as SDL_FreeSurface ignores null. Resetting the pointers makes a
// second call harmless.
void free_image(Image& image)
{
    SDL_FreeSurface(image.surface);
    SDL_FreeSurface(image.mirrored);
    image = {};
}

// Image has no destructor, so clearing the map alone would leak the surfaces; they are freed
// first.
void free_registry(Registry& registry)
{
    for (auto& [name, actions] : registry)
        for (auto& [action, frames] : actions)
            for (Image& image : frames)
                free_image(image);
    registry.clear();
}

}  // namespace

// Returns an image whose two surfaces the caller must free. Each failure throws GameError with the
// file's path in front, and nothing decoded or converted up to then is left behind.
Image load(const std::string& name, SDL_Window* window)
{
    std::string path = resource_path((std::filesystem::path("sprites") / name).string());
    if (!window)
        throw GameError(path + ": images cannot be loaded before the window is open");
    SDL_Surface* decoded = nullptr;
    {
        QuietDecoders quiet;
        decoded = IMG_Load(path.c_str());
    }
    if (!decoded)
        throw GameError(path + ": " + IMG_GetError());
    // The window surface has no alpha channel of its own; converting to it
    // would turn every transparent pixel black. Its alpha-carrying twin keeps
    // the per-pixel alpha and blits onto it without a format change.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the result is tested, so a failed conversion does not leak the decoded surface.
    SDL_FreeSurface(decoded);
    if (!converted)
        throw GameError(path + ": " + SDL_GetError());
    Image image{converted, nullptr};
    // From here the converted surface belongs to `image`, which nothing frees by itself: if
    // mirroring throws, it has to be released before the error goes on.
    try {
        image.mirrored = mirror_of(converted);
    } catch (...) {
        free_image(image);
        throw;
    }
    // Comes after mirroring, because run-length encoding may take the plain pixels away until the
    // surface is locked.
    prepare_for_blending(image.surface);
    prepare_for_blending(image.mirrored);
    return image;
}

namespace {

// The images of each animation of the simulation, by its place in the table:
// found without a look-up by name on every draw.
std::vector<const std::vector<Image>*> animation_images;

// The art must show every animation the simulation steps with as many images
// as the simulation counts, or a frame would index past the images.
void check_art_against_animations()
{
    for (const Animation& animation : animations()) {
        auto row = std::find_if(REGISTRY_TABLE.begin(), REGISTRY_TABLE.end(), [&](const RegistryRow& r) {
            return animation.sprite == r.name && animation.action == r.action;
        });
        // The test for a missing row comes first, as the second half reads through `row`. With two
        // files listed for knight/walk, for example, an animation counting three images there
        // would be refused. Rows that no animation uses, such as the walls' if the simulation does
        // not animate them, are not compared.
        if (row == REGISTRY_TABLE.end() || static_cast<int>(row->files.size()) != animation.images)
            throw std::logic_error("the art of " + std::string(animation.sprite) + "/" + std::string(animation.action) +
                                   " does not have the " + std::to_string(animation.images) +
                                   " images its animation counts");
    }
}

}  // namespace

// Loads into a local table and replaces the global one at the end, so when a file fails to load
// the images already in use stay as they were.
void init_graphics(SDL_Window* window)
{
    check_art_against_animations();
    Registry table;
    try {
        for (const RegistryRow& row : REGISTRY_TABLE) {
            std::vector<Image>& frames = table[row.name][row.action];
            for (const char* file : row.files)
                frames.push_back(load(file, window));
        }
    } catch (...) {
        free_registry(table);
        throw;
    }
    free_registry(graphics);
    graphics = std::move(table);
    // The pointers lead into `graphics`, so they are taken anew once the new table is in place.
    // They are pushed in the order of animations(), which is what lets a sprite's animation number
    // serve as the index. The at() calls find their entries because the check above has matched
    // each animation to a row.
    animation_images.clear();
    for (const Animation& animation : animations())
        animation_images.push_back(&graphics.at(std::string(animation.sprite)).at(std::string(animation.action)));
}

void free_graphics()
{
    // The copies go first, while the surfaces whose addresses are their keys still exist; a later
    // surface at a reused address could otherwise be taken for an old one. The pointers into the
    // registry go before the registry itself.
    derived_images.clear();
    animation_images.clear();
    free_registry(graphics);
}

// The animation number is bounds-checked and throws std::out_of_range before init_graphics(), but
// the frame is not: it must stay below the animation's image count, which the check at start-up
// has matched to the art.
const Image& image_of(const Sprite& sprite)
{
    return (*animation_images.at(static_cast<size_t>(sprite.animation())))[static_cast<size_t>(sprite.frame)];
}

// Reads the table and not the loaded images, so it answers before a window exists.
int registry_images(const std::string& name, const std::string& action)
{
    for (const RegistryRow& row : REGISTRY_TABLE)
        if (name == row.name && action == row.action)
            return static_cast<int>(row.files.size());
    return -1;
}

// An unknown pair throws std::out_of_range and adds nothing to the registry.
const std::vector<Image>& frames_of(const std::string& name, const std::string& action)
{
    return graphics.at(name).at(action);
}

void draw_image(Screen& screen, const Image& image, int x, int y, bool flip)
{
    // A local rectangle, because SDL_BlitSurface writes the clipped area back into it. Parts that
    // fall outside the screen are cut off by SDL.
    SDL_Rect dst{x, y, image.width(), image.height()};
    SDL_BlitSurface(flip ? image.mirrored : image.surface, nullptr, screen.surface, &dst);
}

namespace {

// Returns a new surface that the caller owns; until the end a SurfacePtr holds it, so a failed
// lock does not leak it. Odd sizes round down: from 49 columns come 24, the last of them read from
// column 46.
SDL_Surface* half_of(SDL_Surface* source, bool dim)
{
    SurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, source->w / 2, source->h / 2, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!half)
        throw GameError(std::string("cannot make a half-size image: ") + SDL_GetError());
    // The source is run-length encoded for blending; locking gives its pixels back.
    if (SDL_LockSurface(source) != 0)
        throw GameError(std::string("cannot read an image: ") + SDL_GetError());
    for (int row = 0; row < half->h; ++row) {
        auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) + 2 * row * source->pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(half->pixels) + row * half->pitch);
        for (int col = 0; col < half->w; ++col)
            out[col] = in[2 * col];
    }
    SDL_UnlockSurface(source);
    SDL_SetSurfaceBlendMode(half.get(), SDL_BLENDMODE_BLEND);
    // On top of the per-pixel alpha, this scales the whole copy: a fully opaque pixel is drawn at
    // 96/255, about 38 percent.
    if (dim)
        SDL_SetSurfaceAlphaMod(half.get(), 96);
    return half.release();
}

// Returns the kept copy or makes it on the first request. `format` is read for the opaque way
// alone, so the half-size ways may pass null. The map keeps ownership: callers must not free the
// result.
SDL_Surface* derived(SDL_Surface* source, Derived way, const SDL_PixelFormat* format)
{
    auto key = std::make_pair(static_cast<const SDL_Surface*>(source), way);
    auto kept = derived_images.find(key);
    if (kept != derived_images.end())
        return kept->second.get();
    SDL_Surface* made = nullptr;
    if (way == Derived::opaque) {
        made = SDL_ConvertSurface(source, format, 0);
        if (!made)
            throw GameError(std::string("cannot convert an image: ") + SDL_GetError());
        // A converted surface takes over the source's blending and run-length encoding. Both are
        // switched off so that blits overwrite the target and clear_screen_to() can read the
        // pixels directly.
        SDL_SetSurfaceBlendMode(made, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceRLE(made, 0);
    } else {
        made = half_of(source, way == Derived::half_dim);
    }
    // Map entries do not move when others are added, and the surface is held by pointer, so the
    // result stays valid until the copies are cleared.
    return derived_images.emplace(key, SurfacePtr(made)).first->second.get();
}

}  // namespace

void draw_image_half(Screen& screen, const Image& image, int x, int y, bool dim)
{
    SDL_Surface* half = derived(image.surface, dim ? Derived::half_dim : Derived::half, nullptr);
    SDL_Rect dst{x, y, half->w, half->h};
    SDL_BlitSurface(half, nullptr, screen.surface, &dst);
}

void clear_screen_to(Screen& screen, const Image& backdrop, int offset)
{
    SDL_Surface* copy = derived(backdrop.surface, Derived::opaque, screen.surface->format);
    // Brings the offset into 0 to width - 1. The remainder keeps the sign of a negative offset,
    // hence the correction: with a copy 1000 wide, -30 becomes 970.
    offset %= copy->w;
    if (offset < 0)
        offset += copy->w;
    SDL_Surface* target = screen.surface;
    // Copying bytes needs equal pixel formats, a copy that covers the target both ways, and a
    // target whose pixels can be written without a lock. Otherwise the blits below do the work.
    if (copy->format->format == target->format->format && copy->h >= target->h && copy->w >= target->w &&
        !SDL_MUSTLOCK(target)) {
        // Row by row with the C library's copy: SDL's own blit copies in
        // smaller steps, at nearly twice the instructions for the window.
        const std::size_t bpp = target->format->BytesPerPixel;
        // `right` is what the copy has from the offset to its right edge, `rest` what the target
        // still lacks after that, both in bytes. With a copy 1000 wide, a target 960 wide and
        // offset 100, 900 pixels come from column 100 on and 60 from column 0; at offset 20,
        // `rest` is 0.
        const std::size_t right = std::size_t(copy->w - offset) * bpp;
        const std::size_t rest = std::size_t(target->w) * bpp - std::min(right, std::size_t(target->w) * bpp);
        for (int row = 0; row < target->h; ++row) {
            const auto* in = static_cast<const Uint8*>(copy->pixels) + std::size_t(row) * std::size_t(copy->pitch);
            auto* out = static_cast<Uint8*>(target->pixels) + std::size_t(row) * std::size_t(target->pitch);
            std::memcpy(out, in + std::size_t(offset) * bpp, std::size_t(target->w) * bpp - rest);
            if (rest)
                std::memcpy(out + std::size_t(target->w) * bpp - rest, in, rest);
        }
    } else {
        // Starts left of the window and steps by whole copies: with a copy 400 wide, a target 960
        // wide and offset 100, they land at -100, 300 and 700. The backdrop repeats sideways, not
        // downwards.
        for (int x = -offset; x < target->w; x += copy->w) {
            SDL_Rect dst{x, 0, copy->w, copy->h};
            SDL_BlitSurface(copy, nullptr, target, &dst);
        }
    }
    // What was noted about the old picture no longer holds once it is painted over. A caller that
    // names its page must do so after this call, as draw_level_list() does with end_page().
    screen.texts.clear();
    screen.page.clear();
}

void clear_screen(Screen& screen)
{
    SDL_FillRect(screen.surface, nullptr, SDL_MapRGB(screen.surface->format, 0, 0, 0));
    screen.texts.clear();
    screen.page.clear();
}

}  // namespace orvellin
