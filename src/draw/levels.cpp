// SPDX-License-Identifier: MIT
#include "draw/levels.h"

#include "draw/images.h"
#include "sim/gifts.h"
#include "sim/sizes.h"

#include <algorithm>
#include <cstdint>

namespace orvellin {

namespace {

// Paints the level list: names and counts in rows on the left, and on the right a panel for the
// chosen level with a small picture and its endings, or the reason it was refused.
// draw_level_list() first builds a page name from the state to be shown and stops if the screen
// keeps that page; otherwise it paints the backdrop, rows, panel and key line and records the name
// last. The list and the found endings are parallel vectors, so one index serves both. Pictures
// are made once and kept in the caller's LevelPictures.
constexpr int ROWS_TOP = 110;
constexpr int ROW_HEIGHT = 34;
// Twelve rows of 34 pixels from 110 on end at 518; a longer list scrolls in draw_rows().
constexpr int ROWS_SHOWN = 12;
constexpr int NAMES_LEFT = 56;
constexpr int COUNTS_RIGHT = 452;
constexpr int PANEL_LEFT = 496;
constexpr int PICTURE_WIDTH = 420;
constexpr int PICTURE_HEIGHT = 240;
// A refusal's line is broken where a space falls after this many characters.
constexpr size_t REFUSAL_LINE = 34;
// The picture never shows a tile larger than this: a tiny level stays small.
constexpr int LARGEST_TILE = 24;

// Scales both edges and takes their difference, so neighbouring tiles meet without gaps. With a
// level 1000 wide shown at 420, tiles 48 wide mostly come out 20 wide, but the one at 288 runs
// from 120 to 141. The products are 64-bit so they do not overflow, and a side is at least 1 pixel
// so that small things do not vanish.
SDL_Rect scaled(const PixelRect& r, int width, int height, int shown_w, int shown_h)
{
    const auto at = [](int64_t v, int64_t shown, int64_t whole) { return static_cast<int>(v * shown / whole); };
    const int x = at(r.x, shown_w, width), y = at(r.y, shown_h, height);
    return {x, y, std::max(1, at(int64_t(r.x) + r.w, shown_w, width) - x),
            std::max(1, at(int64_t(r.y) + r.h, shown_h, height) - y)};
}

// The level as it starts, shrunk to fit the panel, in the game's own images.
SDL_Surface* picture_of(const Level& level, const SDL_PixelFormat* format, LevelPictures& pictures)
{
    // Creates an empty entry on the first request. The key is the level's address, so a level must
    // stay where it is for as long as its picture is kept.
    SurfacePtr& made = pictures.made[&level];
    if (made)
        return made.get();
    const int width = std::max(level.width, 1), height = std::max(level.height, 1);
    // The tightest of three limits decides: panel width, panel height and largest tile. A level of
    // 3360 x 960 gives 0.125 and 0.25, so it is shown at 420 x 120 unless the tile limit is
    // smaller still. The sizes above are raised to 1 to keep an empty level from dividing by zero.
    const double fit = std::min({double(PICTURE_WIDTH) / width, double(PICTURE_HEIGHT) / height,
                                 double(LARGEST_TILE) / TILE});
    const int shown_w = std::max(1, static_cast<int>(width * fit));
    const int shown_h = std::max(1, static_cast<int>(height * fit));
    made.reset(SDL_CreateRGBSurfaceWithFormat(0, shown_w, shown_h, 32, format->format));
    // The entry stays empty, so the next draw tries again; draw_panel() goes on without a picture.
    if (!made)
        return nullptr;
    SDL_BlitScaled(frames_of("sky", "idle").front().surface, nullptr, made.get(), nullptr);
    const auto put = [&](const PixelRect& rect, const Image& image) {
        // Drawn by its bottom left, as the game draws every thing.
        const PixelRect place{rect.left(), rect.bottom() - image.height(), image.width(), image.height()};
        SDL_Rect dst = scaled(place, width, height, shown_w, shown_h);
        SDL_BlitScaled(image.surface, nullptr, made.get(), &dst);
    };
    // Later images cover earlier ones: background, walls, gifts, the princess if the level has
    // one, and the knight on top.
    for (const Tile& tile : level.background)
        put(tile.rect, image_of(tile.sprite));
    for (const Tile& tile : level.walls)
        put(tile.rect, image_of(tile.sprite));
    for (const LyingGift& gift : level.gifts)
        put(gift.rect, image_of(lying_sprite(gift.kind, 0)));
    if (level.princess)
        put(*level.princess, image_of(Sprite("princess")));
    put(level.knight, image_of(Sprite("knight")));
    return made.get();
}

// Counts a found ending only if the level's mask also marks it reachable, so an entry outside the
// mask does not add to the first number of the summary.
int found_count(const ListedLevel& level, const FoundEndings& found)
{
    int count = 0;
    for (const auto& [ending, frames] : found)
        count += (level.reachable & ending_bit(ending)) != 0;
    return count;
}

int reachable_count(const ListedLevel& level)
{
    int count = 0;
    for (Ending ending : ENDINGS)
        count += (level.reachable & ending_bit(ending)) != 0;
    return count;
}

// Gives, say, "2/3" for two found of three reachable endings. The null test stands for a level
// that could not be loaded.
std::string summary(const ListedLevel& level, const FoundEndings& found)
{
    if (!level.level)
        return "cannot be played";
    return std::to_string(found_count(level, found)) + "/" + std::to_string(reachable_count(level));
}

void draw_rows(Screen& screen, const Fonts& fonts, const LevelList& list, const ListPlace& place,
               const std::vector<FoundEndings>& found)
{
    const int count = static_cast<int>(list.size());
    // Keeps the choice in the middle until an end of the list is near. Of 30 levels, choice 20
    // shows 14 to 25, while choice 28 would start at 22 and is held at 18 so the last twelve fill
    // the rows. A list shorter than that starts at 0.
    const int first = std::clamp(place.choice - ROWS_SHOWN / 2, 0, std::max(0, count - ROWS_SHOWN));
    for (int i = first; i < std::min(count, first + ROWS_SHOWN); ++i) {
        const int y = ROWS_TOP + (i - first) * ROW_HEIGHT;
        if (i == place.choice) {
            SDL_Rect band{NAMES_LEFT - 12, y - 4, COUNTS_RIGHT - NAMES_LEFT + 24, ROW_HEIGHT};
            SDL_FillRect(screen.surface, &band, SDL_MapRGB(screen.surface->format, 0x1c, 0x23, 0x4a));
        }
        const ListedLevel& level = list[static_cast<size_t>(i)];
        draw_text(screen, fonts.small, level.name, NAMES_LEFT, y);
        const std::string counted = summary(level, found[static_cast<size_t>(i)]);
        // The count is measured first so that it can end at COUNTS_RIGHT whatever its width.
        int w = 0;
        TTF_SizeUTF8(fonts.small, counted.c_str(), &w, nullptr);
        draw_text(screen, fonts.small, counted, COUNTS_RIGHT - w, y);
    }
}

// A long line in pieces that fit the panel, broken at spaces.
std::vector<std::string> broken(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    size_t from = 0;
    while (from < text.size()) {
        size_t space = text.find(' ', from);
        if (space == std::string::npos)
            space = text.size();
        const std::string word = text.substr(from, space - from);
        // The 1 is the joining space: a line of 30 takes a word of 3 but not one of 4. The
        // empty-line test lets a word longer than the limit stand uncut on a line of its own.
        // Lengths are in bytes, so a letter outside ASCII counts more than once.
        if (!line.empty() && line.size() + 1 + word.size() > REFUSAL_LINE) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // Steps over the space; after the last word this passes the end of the text and stops the
        // loop.
        from = space + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void draw_panel(Screen& screen, const Fonts& fonts, const ListedLevel& level, const FoundEndings& found,
                std::optional<Ending> marked, LevelPictures& pictures)
{
    int y = ROWS_TOP;
    // A refused level has neither picture nor endings to show, and the code below reads through
    // the pointer, so the panel ends here.
    if (!level.level) {
        for (const std::string& line : broken(level.refusal)) {
            draw_text(screen, fonts.legend, line, PANEL_LEFT, y);
            y += 24;
        }
        return;
    }
    // `y` moves down by the picture's real height; without a picture the endings take its place at
    // the top.
    if (SDL_Surface* picture = picture_of(*level.level, screen.surface->format, pictures)) {
        SDL_Rect dst{PANEL_LEFT, y, picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, screen.surface, &dst);
        y += picture->h + 20;
    }
    for (Ending ending : ENDINGS) {
        const auto kept = found.find(ending);
        // Unreachable is tested first and wins even if a run is on record for that ending.
        std::string what = "not found yet";
        if (!(level.reachable & ending_bit(ending)))
            what = "cannot be reached";
        else if (kept != found.end())
            what = run_time(kept->second.frames);
        draw_text(screen, fonts.small, ending_name(ending), PANEL_LEFT, y);
        draw_text(screen, fonts.small, what, PANEL_LEFT + 150, y);
        std::string marks;
        // An empty `marked` equals no ending, so nothing is announced as new then. The separator
        // below is added only when both marks stand together.
        if (marked == ending && kept != found.end())
            marks = NEW_ENDING_TEXT;
        if (kept != found.end() && kept->second.assisted)
            marks += (marks.empty() ? "" : " \u00b7 ") + std::string(ASSISTED_TEXT);
        if (!marks.empty())
            draw_text(screen, fonts.legend, marks, PANEL_LEFT + 286, y + 4);
        y += 32;
    }
}

// Spells out the choice, the marked ending and each best run, since a change missing from the name
// would leave the old page on screen. Choice 2, nothing marked and two levels, the first with
// ending 1 in 300 assisted frames, give "levels 2 -;1=300a,;".
std::string page_name(const ListPlace& place, const std::vector<FoundEndings>& found, std::optional<Ending> marked)
{
    std::string name = "levels " + std::to_string(place.choice) + " " + (marked ? ending_name(*marked) : "-");
    for (const FoundEndings& level : found) {
        name += ';';
        for (const auto& [ending, best] : level)
            name += std::to_string(static_cast<int>(ending)) + '=' + std::to_string(best.frames) + (best.assisted ? "a," : ",");
    }
    return name;
}

}  // namespace

void draw_level_list(Screen& screen, const Fonts& fonts, const LevelList& list, const ListPlace& place,
                     const std::vector<FoundEndings>& found, std::optional<Ending> marked, LevelPictures& pictures)
{
    const std::string page = page_name(place, found, marked);
    if (keep_page(screen, page))
        return;
    clear_screen_to(screen, frames_of("sky", "idle").front(), 0);
    draw_text_centered(screen, fonts.big, LEVELS_TITLE_TEXT, 28);
    // Rows and panel index both vectors with the same number, so they are drawn only when the
    // sizes agree; otherwise just the title and the keys appear.
    if (!list.empty() && found.size() == list.size()) {
        draw_rows(screen, fonts, list, place, found);
        const size_t chosen = static_cast<size_t>(std::clamp(place.choice, 0, int(list.size()) - 1));
        draw_panel(screen, fonts, list[chosen], found[chosen], marked, pictures);
    }
    draw_text_centered(screen, fonts.legend, LEVELS_KEYS_TEXT, HEIGHT - 44);
    // Has to come last: clear_screen_to() empties the page name, and the name should stand for a
    // finished picture.
    end_page(screen, page);
}

std::string run_time(long frames)
{
    // Counts 60 frames to the second and multiplies before dividing to keep the hundredths,
    // cutting off the remainder. 3725 frames are 6208 hundredths, 62 whole seconds, shown as
    // "1:02.08". Minutes are not carried into hours.
    const long hundredths = frames * 100 / 60;
    const long seconds = hundredths / 100;
    const auto two = [](long n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return std::to_string(seconds / 60) + ":" + two(seconds % 60) + "." + two(hundredths % 100);
}

}  // namespace orvellin
