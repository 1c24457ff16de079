// SPDX-License-Identifier: MIT
#include "sim/level_checks.h"

#include "core/error.h"
#include "sim/entities.h"
#include "sim/level.h"
#include "sim/rules.h"
#include "sim/sizes.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace orvellin {

namespace {

// A maker fixing an open border needs the first few openings, not a list
// as long as the level's edge.
constexpr size_t MOST_OPENINGS = 12;

using Tile = std::pair<int, int>;  // (column, row)

struct Tiles {
    std::set<Tile> walls;
    int columns = 0;  // the level's width, as the first row sets it
    int rows = 0;
    bool wall(int column, int row) const { return walls.count({column, row}) > 0; }
};

Tiles tiles_of(const Level& level)
{
    Tiles tiles;
    for (const orvellin::Tile& wall : level.walls)
        tiles.walls.insert({wall.rect.x / TILE, wall.rect.y / TILE});
    tiles.columns = level.width / TILE;
    tiles.rows = level.height / TILE;
    return tiles;
}

// The tile of a body's feet: the one it stands in, its letter's tile.
Tile tile_of(const PixelRect& body)
{
    return {body.x / TILE, (body.bottom() - 1) / TILE};
}

// Whatever is not a wall, the knight or a pushed block may one day pass, so
// every tile of the level's edge that the open space around the knight's
// start reaches is a way out; beyond the edge nothing stops a fall.
std::vector<LevelProblem> openings(const Tiles& tiles, const Level& level)
{
    std::vector<LevelProblem> found;
    std::set<Tile> seen;
    std::vector<Tile> open{tile_of(level.knight)};
    size_t more = 0;
    while (!open.empty()) {
        auto [column, row] = open.back();
        open.pop_back();
        if (column < 0 || row < 0 || column >= tiles.columns || row >= tiles.rows || tiles.wall(column, row) ||
            !seen.insert({column, row}).second)
            continue;
        if (column == 0 || row == 0 || column == tiles.columns - 1 || row == tiles.rows - 1) {
            if (found.size() < MOST_OPENINGS)
                found.push_back({row, column,
                                 "the border of walls is open here: the knight or a block could leave "
                                 "the level and fall for ever"});
            else
                ++more;
        }
        for (Tile next : {Tile{column - 1, row}, Tile{column + 1, row}, Tile{column, row - 1}, Tile{column, row + 1}})
            open.push_back(next);
    }
    if (more > 0)
        found.push_back({-1, -1, "and " + std::to_string(more) + " more openings in the border"});
    std::sort(found.begin(), found.end(), [](const LevelProblem& a, const LevelProblem& b) {
        return std::tie(a.row, a.column) < std::tie(b.row, b.column);
    });
    return found;
}

std::vector<LevelProblem> headroom_problems(const Level& level)
{
    const Headroom least = least_headroom(level);
    const int gifts = static_cast<int>(level.gifts.size());
    const int lift = TILE * gifts;
    if (gifts == 0 || least.room == INT_MAX || least.room > lift)
        return {};
    return {{least.feet / TILE - 1, least.x / TILE,
             "the knight can stand here to set gifts down with " + std::to_string(least.room) +
                 " px above his head: the level's " + std::to_string(gifts) + " gifts stacked here would lift him " +
                 std::to_string(lift) + " px, through the top of the level"}};
}

}  // namespace

Headroom least_headroom(const Level& level)
{
    Tiles tiles;
    std::map<int, std::set<int>> wall_rows;  // by column: a level's walls, not its every tile, are walked
    for (const orvellin::Tile& wall : level.walls) {
        tiles.walls.insert({wall.rect.x / TILE, wall.rect.y / TILE});
        wall_rows[wall.rect.x / TILE].insert(wall.rect.y / TILE);
    }
    // Inside a wall the knight has no place to stand, only a stage of a climb.
    auto inside_wall = [&](int first, int last, int feet) {
        for (int column = first; column <= last; ++column)
            for (int row = (feet - KNIGHT_HEIGHT) / TILE; row <= (feet - 1) / TILE; ++row)
                if (tiles.wall(column, row))
                    return true;
        return false;
    };
    // Where the top border ends, column by column; an open top ends at 0.
    auto border_bottom = [&](int column) {
        int row = 0;
        while (tiles.wall(column, row))
            ++row;
        return row * TILE;
    };
    // Every place in the band on top of a wall with room for him, whether or
    // not a jump gets him there: climbing out of a ceiling can put him on any.
    // Places over the same columns have the same room: the first of them
    // stands for the rest.
    Headroom least;
    const int princess_centre = level.princess->centerx();
    for (int side : {-1, 1}) {
        std::pair<int, int> measured{1, 0};
        for (int d = SET_DOWN_NEAR; d <= SET_DOWN_FAR; ++d) {
            const int x = princess_centre + side * d - KNIGHT_WIDTH / 2;
            const int first = x / TILE, last = (x + KNIGHT_WIDTH - 1) / TILE;
            if (std::pair{first, last} == measured)
                continue;
            measured = {first, last};
            int border = 0;
            for (int column = first; column <= last; ++column)
                border = std::max(border, border_bottom(column));
            for (int column = first; column <= last; ++column) {
                auto walls = wall_rows.find(column);
                if (walls == wall_rows.end())
                    continue;
                for (int row : walls->second) {
                    if (row < 1 || tiles.wall(column, row - 1))
                        continue;
                    const int feet = row * TILE;
                    if (inside_wall(first, last, feet))
                        continue;
                    const int room = feet - KNIGHT_HEIGHT - border;
                    if (room < least.room)
                        least = {room, x, feet};
                }
            }
        }
    }
    return least;
}

namespace {

// What stands where the view never shows it: the camera stops with the
// level's foot at the window's (or, for a level lower than the window, with
// its top at the window's top), and the panels cover the window below
// PANEL_TOP. More than a quarter of a thing hidden there is easily missed.
std::vector<LevelProblem> hidden_problems(const Level& level, int height)
{
    const int seen_to = std::max(height, HEIGHT) - (HEIGHT - PANEL_TOP);
    std::vector<LevelProblem> hidden;
    auto check = [&](const PixelRect& rect, const std::string& what) {
        if ((rect.bottom() - seen_to) * 4 > rect.h)
            hidden.push_back({(rect.bottom() - 1) / TILE, rect.left() / TILE,
                              what + " stands behind the panels at the foot of the screen, where the view never "
                                     "shows it: give the level a floor higher up, or more rows below"});
    };
    check(level.knight, "the knight");
    if (level.princess)
        check(*level.princess, "the princess");
    for (const LyingGift& gift : level.gifts)
        check(gift.rect, "a gift");
    return hidden;
}

}  // namespace

LevelCheck check_level(const std::string& text, const std::string& file_name)
{
    Level level;
    LevelCheck check;
    try {
        level = load_level_text(text, file_name);
        check.width = level.width;
        check.height = level.height;
    } catch (const GameError& error) {
        check.problems.push_back({-1, -1, error.what()});
        return check;
    }
    const int columns = check.width / TILE, rows = check.height / TILE;
    if (static_cast<long>(columns) * rows > MOST_CHECKED_TILES) {
        check.problems.push_back({-1, -1,
                                  "the level is too large to check: " + std::to_string(columns) + " by " +
                                      std::to_string(rows) + " tiles, more than " + std::to_string(MOST_CHECKED_TILES) +
                                      " in all"});
        return check;
    }
    std::vector<LevelProblem>& problems = check.problems;
    const LevelCensus census = level_census(text);
    if (census.widest > columns)
        problems.push_back({-1, -1,
                            "row " + std::to_string(census.widest_row + 1) +
                                " is longer than the first, which alone sets the level's width (" +
                                std::to_string(columns) + " tiles): what lies beyond it is outside the level"});
    if (census.knights > 1)
        problems.push_back({static_cast<int>(census.last_knight.second), static_cast<int>(census.last_knight.first),
                            "the level has " + std::to_string(census.knights) +
                                " knights: the game plays this one, the last, and leaves the others out"});
    if (census.princesses > 1)
        problems.push_back({static_cast<int>(census.last_princess.second),
                            static_cast<int>(census.last_princess.first),
                            "the level has " + std::to_string(census.princesses) +
                                " princesses: the game keeps this one, the last, and leaves the others out"});
    if (census.strange > 0)
        problems.push_back({static_cast<int>(census.first_strange.second),
                            static_cast<int>(census.first_strange.first),
                            std::to_string(census.strange) + (census.strange == 1 ? " character is" : " characters are") +
                                " no tile (this is the first): the game plays each as empty space"});
    std::vector<LevelProblem> hidden = hidden_problems(level, check.height);
    problems.insert(problems.end(), hidden.begin(), hidden.end());
    if (!level.princess)
        problems.push_back({-1, -1, "the level has no princess (no \"y\" tile): the game can never end"});
    std::vector<LevelProblem> open = openings(tiles_of(level), level);
    problems.insert(problems.end(), open.begin(), open.end());
    // Stacks are measured against a closed top: through an opening he is lost anyway.
    if (level.princess && open.empty()) {
        std::vector<LevelProblem> low = headroom_problems(level);
        problems.insert(problems.end(), low.begin(), low.end());
    }
    return check;
}

}  // namespace orvellin
