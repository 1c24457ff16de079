// SPDX-License-Identifier: MIT
#include "draw/hud.h"

#include "core/error.h"
#include "draw/images.h"
#include "sim/entities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <cmath>
#include <vector>

namespace orvellin {

namespace {

SDL_Rect legend_place(TTF_Font* font, int width, int height)
{
    int cap_top = 0;
    TTF_GlyphMetrics32(font, 'W', nullptr, nullptr, nullptr, &cap_top, nullptr);
    const int baseline = 626 + cap_top / 2;
    return SDL_Rect{WIDTH / 2 - width / 2, baseline - TTF_FontAscent(font), width, height};
}

}  // namespace

KeyLabels key_labels(SDL_Keycode (*key_at)(SDL_Scancode))
{
    return key_labels({SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S}, key_at);
}

KeyLabels key_labels(const std::array<SDL_Scancode, 4>& at, SDL_Keycode (*key_at)(SDL_Scancode))
{
    KeyLabels labels;
    const std::pair<SDL_Scancode, std::string*> places[] = {
        {at[0], &labels.left},
        {at[1], &labels.right},
        {at[2], &labels.jump},
        {at[3], &labels.give},
    };
    for (const auto& [code, label] : places) {
        const SDL_Keycode key = key_at(code);
        // A position the layout leaves without a key keeps its QWERTY name.
        const std::string name = key == SDLK_UNKNOWN ? "" : SDL_GetKeyName(key);
        if (!name.empty())
            *label = name;
    }
    return labels;
}

std::string legend_text(const KeyLabels& keys)
{
    return keys.left + " " + keys.right + " WALK  \u00b7  " + keys.jump + " JUMP  \u00b7  " + keys.give +
        " TAKE / GIVE";
}

// The keys, in gold, and what they do, in the moonlit stone colour, with their
// capitals centred in the band's strip below the panels (616..635). Laid out
// once onto a copy of the band under it and kept with the screen's rendered
// lines: a plain copy a frame costs far less than blending the letters anew.
void draw_legend(Screen& screen, TTF_Font* font, const KeyLabels& keys)
{
    if (!font)
        return;
    constexpr SDL_Color KEY{0xff, 0xd5, 0x4a, 255};   // gold
    constexpr SDL_Color WORD{0xa7, 0xb6, 0xdc, 255};  // moonlit
    const std::string walk = keys.left + " " + keys.right;
    const std::pair<const char*, SDL_Color> PARTS[] = {
        {walk.c_str(), KEY},       {" WALK  \u00b7  ", WORD}, {keys.jump.c_str(), KEY},
        {" JUMP  \u00b7  ", WORD}, {keys.give.c_str(), KEY},  {" TAKE / GIVE", WORD},
    };
    const std::string LEGEND = legend_text(keys);
    auto key = std::make_pair(font, LEGEND);
    auto kept = screen.rendered.find(key);
    if (kept == screen.rendered.end()) {
        std::vector<SurfacePtr> rendered;
        int width = 0;
        for (const auto& [text, colour] : PARTS) {
            rendered.emplace_back(TTF_RenderUTF8_Blended(font, text, colour));
            if (!rendered.back())
                throw GameError(std::string("cannot render \"") + text + "\": " + TTF_GetError());
            width += rendered.back()->w;
        }
        SDL_Rect place = legend_place(font, width, rendered.front()->h);
        SurfacePtr line(SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, screen.surface->format->format));
        if (!line)
            throw GameError(std::string("cannot lay out the keys: ") + SDL_GetError());
        // The band is solid there, and has just been drawn.
        SDL_BlitSurface(screen.surface, &place, line.get(), nullptr);
        int x = 0;
        for (const SurfacePtr& part : rendered) {
            SDL_Rect dst{x, 0, part->w, part->h};
            SDL_BlitSurface(part.get(), nullptr, line.get(), &dst);
            x += part->w;
        }
        SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_NONE);
        kept = screen.rendered.emplace(std::move(key), std::move(line)).first;
    }
    SDL_Surface* line = kept->second.get();
    SDL_Rect dst = legend_place(font, line->w, line->h);
    SDL_BlitSurface(line, nullptr, screen.surface, &dst);
}

void draw_carried(Screen& screen, const State& state, bool here, int shake)
{
    const Knight& knight = state.knight;
    const Camera& camera = state.camera;
    if (knight.carrying < 0)
        return;
    const Image& badge = frames_of(here ? "carry_here" : "carry_not_here", "idle").front();
    const int x = knight.rect.centerx() - badge.width() / 2 - camera.x + shake;
    // The knight's drawing starts some way below his rectangle's top: the
    // point then stops just above his plume.
    const int y = knight.rect.top() - badge.height() + 16 - camera.y;
    draw_image(screen, badge, x, y, false);
    // The badge's inside starts two logical pixels in.
    draw_image_half(screen, frames_of(GIFTS[static_cast<size_t>(knight.carrying)].kind, "idle").front(), x + 8, y + 8,
                    !here);
}

void draw_inventory(Screen& screen, const State& state, TTF_Font* font)
{
    draw_text(screen, font, INVENTORY_TEXT, 32, HEIGHT - 102);
    const int carrying = state.knight.carrying;
    draw_text(screen, font, carrying >= 0 ? GIFTS[static_cast<size_t>(carrying)].kind : NOTHING_CARRIED_TEXT, 32,
              HEIGHT - 62);
}

const char* refusal_words(Refusal refusal)
{
    switch (refusal) {
    case Refusal::none: return "";
    case Refusal::in_the_air: return "Stand on something first";
    case Refusal::too_close: return "Step back from the princess";
    case Refusal::too_far: return "Come closer to the princess";
    }
    return "";
}

void draw_princess_message(Screen& screen, const State& state, TTF_Font* font, Refusal refusal)
{
    const std::string said = refusal == Refusal::none ? princess_message(state) : refusal_words(refusal);
    if (said.empty())
        return;
    draw_text(screen, font, PRINCESS_TEXT, WIDTH - 612, HEIGHT - 102);
    draw_text(screen, font, said, WIDTH - 612, HEIGHT - 62);
}

namespace {

// The part of the window where the level shows, inside the frame and above
// the panels.
constexpr SDL_Rect PLAYFIELD{12, 12, WIDTH - 24, PANEL_TOP - 12};
// How far in from the playfield's edge the arrow's tip stays, and its size:
// a head and a shaft behind it, so that it reads as pointing, not as "up".
constexpr int POINTER_INSET = 36;
constexpr double HEAD_LENGTH = 18;
constexpr double HEAD_HALF_WIDTH = 12;
constexpr double SHAFT_LENGTH = 22;
constexpr double SHAFT_HALF_WIDTH = 4;
constexpr double RIM = 2;
// How far beyond its place the arrow may move out, over the frame, to keep
// off the knight, and the room it leaves him.
constexpr int POINTER_GIVE = POINTER_INSET + 8;
constexpr int KNIGHT_MARGIN = 4;

struct Point {
    double x;
    double y;
};

// A convex polygon of at most four corners: the arrow's head or shaft.
struct Shape {
    std::array<Point, 4> corners{};
    int count = 0;
};

// Pixels `from` to `to` of row `y`, inside the picture. `direct`: written
// straight into a 32-bit picture, as a call a row would cost the arrow
// more than its pixels.
void fill_span(SDL_Surface* surface, bool direct, int y, int from, int to, Uint32 colour)
{
    if (direct) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        std::fill(row + from, row + to + 1, colour);
    } else {
        SDL_Rect rect{from, y, to - from + 1, 1};
        SDL_FillRect(surface, &rect, colour);
    }
}

// Fills the convex shape row by row: the pixels whose centres lie inside,
// found from the edges alone.
void fill_convex(SDL_Surface* surface, const Shape& shape, Uint32 colour)
{
    struct Edge {
        double top, bottom, x_at_top, slope;
    };
    std::array<Edge, 4> edges{};
    int edge_count = 0;
    double top = shape.corners[0].y, bottom = top;
    for (int i = 0; i < shape.count; ++i) {
        const Point& a = shape.corners[i];
        const Point& b = shape.corners[(i + 1) % shape.count];
        top = std::min(top, a.y);
        bottom = std::max(bottom, a.y);
        if (a.y == b.y)
            continue;  // its ends are met by the edges beside it
        const Point& upper = a.y < b.y ? a : b;
        const Point& lower = a.y < b.y ? b : a;
        edges[edge_count++] = {upper.y, lower.y, upper.x, (lower.x - upper.x) / (lower.y - upper.y)};
    }
    const bool direct = surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface);
    // Cut toward zero, not rounded down: what that gets wrong lies left of
    // or above the picture, where nothing is drawn anyway.
    const int first_row = std::max(0, static_cast<int>(top));
    const int last_row = std::min(surface->h - 1, static_cast<int>(bottom) + 1);
    for (int y = first_row; y <= last_row; ++y) {
        const double cy = y + 0.5;
        double first = 1e9, last = -1e9;
        for (int i = 0; i < edge_count; ++i) {
            const Edge& e = edges[i];
            if (cy < e.top || cy > e.bottom)
                continue;
            const double x = e.x_at_top + (cy - e.top) * e.slope;
            first = std::min(first, x);
            last = std::max(last, x);
        }
        // Pixels whose centres x + 0.5 lie within [first, last].
        if (last < 0.5)
            continue;
        const double left = first - 0.5;
        const int cut = static_cast<int>(left);
        const int from = std::max(0, cut + (left > cut ? 1 : 0));
        const int to = std::min(surface->w - 1, static_cast<int>(last - 0.5));
        if (from > to)
            continue;
        fill_span(surface, direct, y, from, to, colour);
    }
}

// The arrow's two parts with its tip at `tip`, pointing along (ux, uy),
// grown by `grow` on every side.
std::array<Shape, 2> arrow_parts(Point tip, double ux, double uy, double grow)
{
    const double px = -uy, py = ux;
    auto at = [&](double back, double side) {
        return Point{tip.x - ux * back + px * side, tip.y - uy * back + py * side};
    };
    // The head's tip moves out further than its sides, as a sharp corner's
    // outline does.
    Shape head{{at(-grow * 2, 0), at(HEAD_LENGTH + grow, HEAD_HALF_WIDTH + grow * 2),
                at(HEAD_LENGTH + grow, -HEAD_HALF_WIDTH - grow * 2)},
               3};
    const double w = SHAFT_HALF_WIDTH + grow;
    Shape shaft{{at(HEAD_LENGTH - 1, w), at(HEAD_LENGTH + SHAFT_LENGTH + grow, w),
                 at(HEAD_LENGTH + SHAFT_LENGTH + grow, -w), at(HEAD_LENGTH - 1, -w)},
                4};
    return {head, shaft};
}

// The arrow in one of its directions, as rows of pixels from its tip: the
// dark rim's where the gold leaves it showing, the gold's, and the box they
// fill.
struct ArrowRows {
    struct Row {
        int16_t y, from, to;
        bool gold;
    };
    std::vector<Row> rows;
    SDL_Rect box{0, 0, 0, 0};
};

// The arrow's directions: towards the whole points of a circle this large
// around its tip. A step between them is too small to see, and a
// direction's rows are found once, not on every frame. Only the square root
// and plain arithmetic find them, which every machine and the browser
// round alike, so that the arrow is the same pixels everywhere.
constexpr int ARROW_STEPS = 24;

ArrowRows arrow_rows(int step_x, int step_y)
{
    const double length = std::sqrt(static_cast<double>(step_x * step_x + step_y * step_y));
    const double ux = step_x / length, uy = step_y / length;
    // Laid out on a picture of its own around the tip, then read back as rows.
    constexpr int SIDE = 96;
    std::vector<Uint32> pixels(SIDE * SIDE, 0);
    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), SIDE, SIDE, 32, SIDE * 4,
                                                         SDL_PIXELFORMAT_XRGB8888));
    if (!canvas)
        throw GameError(std::string("cannot make the arrow's picture: ") + SDL_GetError());
    const Point tip{SIDE / 2.0, SIDE / 2.0};
    for (const Shape& part : arrow_parts(tip, ux, uy, RIM))
        fill_convex(canvas.get(), part, 1);
    for (const Shape& part : arrow_parts(tip, ux, uy, 0))
        fill_convex(canvas.get(), part, 2);
    // Only the rim's box is read back: the rest of the picture is empty.
    double low_x = SIDE, low_y = SIDE, high_x = 0, high_y = 0;
    for (const Shape& part : arrow_parts(tip, ux, uy, RIM))
        for (int i = 0; i < part.count; ++i) {
            low_x = std::min(low_x, part.corners[i].x);
            low_y = std::min(low_y, part.corners[i].y);
            high_x = std::max(high_x, part.corners[i].x);
            high_y = std::max(high_y, part.corners[i].y);
        }
    const int first_x = std::max(0, static_cast<int>(low_x) - 1), last_x = std::min(SIDE - 1, static_cast<int>(high_x) + 1);
    const int first_y = std::max(0, static_cast<int>(low_y) - 1), last_y = std::min(SIDE - 1, static_cast<int>(high_y) + 1);
    ArrowRows arrow;
    int left = SIDE, top = SIDE, right = -1, bottom = -1;
    for (Uint32 which : {1u, 2u})
        for (int y = first_y; y <= last_y; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(canvas->pixels) +
                                                              y * canvas->pitch);
            for (int x = first_x; x <= last_x;) {
                if (row[x] != which) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end + 1 <= last_x && row[end + 1] == which)
                    ++end;
                arrow.rows.push_back({static_cast<int16_t>(y - SIDE / 2), static_cast<int16_t>(x - SIDE / 2),
                                      static_cast<int16_t>(end - SIDE / 2), which == 2});
                left = std::min(left, x);
                right = std::max(right, end);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                x = end + 1;
            }
        }
    arrow.box = SDL_Rect{left - SIDE / 2, top - SIDE / 2, right - left + 1, bottom - top + 1};
    return arrow;
}

// `ux`, `uy`: a direction of length 1.
const ArrowRows& arrow_toward(double ux, double uy)
{
    constexpr int SIDE = 2 * ARROW_STEPS + 1;
    static std::array<std::optional<ArrowRows>, SIDE * SIDE> made;
    const int x = static_cast<int>(std::lround(ux * ARROW_STEPS));
    const int y = static_cast<int>(std::lround(uy * ARROW_STEPS));
    std::optional<ArrowRows>& rows = made[static_cast<size_t>((y + ARROW_STEPS) * SIDE + x + ARROW_STEPS)];
    if (!rows)
        rows = arrow_rows(x, y);
    return *rows;
}

void draw_arrow_rows(SDL_Surface* surface, const ArrowRows& arrow, int x, int y, Uint32 dark, Uint32 gold)
{
    const bool direct = surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface);
    for (const ArrowRows::Row& r : arrow.rows) {
        const int row_y = y + r.y;
        const int from = std::max(0, x + r.from), to = std::min(surface->w - 1, x + r.to);
        if (row_y < 0 || row_y >= surface->h || from > to)
            continue;
        fill_span(surface, direct, row_y, from, to, r.gold ? gold : dark);
    }
}

}  // namespace

void draw_princess_pointer(Screen& screen, const Level& level, const State& state)
{
    if (!level.princess)
        return;
    const Camera& camera = state.camera;
    const PixelRect& princess = *level.princess;
    const PixelRect seen{camera.x + PLAYFIELD.x, camera.y + PLAYFIELD.y, PLAYFIELD.w, PLAYFIELD.h};
    // While any of her is out of view: a sliver of her at the edge is easily
    // missed.
    if (princess.left() >= seen.left() && princess.right() <= seen.right() && princess.top() >= seen.top() &&
        princess.bottom() <= seen.bottom())
        return;
    // From the playfield's centre towards her, to where that line leaves the
    // inset box: the arrow's tip.
    const double cx = PLAYFIELD.x + PLAYFIELD.w / 2.0;
    const double cy = PLAYFIELD.y + PLAYFIELD.h / 2.0;
    const double dx = princess.centerx() - camera.x - cx;
    const double dy = princess.centery() - camera.y - cy;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length < 1)
        return;
    const double half_w = PLAYFIELD.w / 2.0 - POINTER_INSET;
    const double half_h = PLAYFIELD.h / 2.0 - POINTER_INSET;
    const double reach = std::min(dx != 0 ? half_w / std::abs(dx) : 1e9, dy != 0 ? half_h / std::abs(dy) : 1e9);
    const double ux = dx / length;
    const double uy = dy / length;
    // Never over the knight: where the camera stops at the level's edge he
    // can stand under the arrow's place, and it moves out towards the
    // frame, or is left out if even that would cover him.
    const PixelRect& knight = state.knight.rect;
    const SDL_Rect him{knight.left() - camera.x - KNIGHT_MARGIN, knight.top() - camera.y - KNIGHT_MARGIN,
                       knight.w + 2 * KNIGHT_MARGIN, knight.h + 2 * KNIGHT_MARGIN};
    const ArrowRows& arrow = arrow_toward(ux, uy);
    for (int out = 0; out <= POINTER_GIVE; out += 4) {
        const int x = static_cast<int>(std::lround(cx + dx * reach + ux * out));
        const int y = static_cast<int>(std::lround(cy + dy * reach + uy * out));
        const SDL_Rect box{arrow.box.x + x, arrow.box.y + y, arrow.box.w, arrow.box.h};
        if (SDL_HasIntersection(&box, &him))
            continue;
        // A dark rim under the gold, so it reads on the pale moon and the stones.
        draw_arrow_rows(screen.surface, arrow, x, y, SDL_MapRGB(screen.surface->format, 0x1a, 0x14, 0x2e),
                        SDL_MapRGB(screen.surface->format, 0xff, 0xd5, 0x4a));
        return;
    }
}

}  // namespace orvellin
