// SPDX-License-Identifier: MIT
// The level as a level maker edits it (level_grid): the grid the game plays,
// read back from the level the loader builds from the same bytes.

#include "sim/tiles.h"
#include "support.h"

#include <algorithm>

namespace {

// The level's tiles as letters, as wide and high as the level the loader
// says it made.
std::vector<std::string> played_grid(const std::string& text, std::pair<int, int>& size)
{
    const Level level = load_level_text(text, "level.txt");
    size = {level.width, level.height};
    std::vector<std::string> rows(static_cast<size_t>(size.second / TILE), std::string(size.first / TILE, EMPTY_TILE));
    auto put = [&rows](const std::string& name, int x, int y) {
        const auto& table = tile_table();
        const auto tile = std::find_if(table.begin(), table.end(), [&](const TileKind& t) { return t.name == name; });
        ASSERT_NE(tile, table.end()) << name;
        const size_t row = static_cast<size_t>(y / TILE), column = static_cast<size_t>(x / TILE);
        if (row < rows.size() && column < rows[row].size())
            rows[row][column] = tile->letter;
    };
    for (const Tile& wall : level.walls)
        put(std::string(wall.sprite.name()), wall.rect.x, wall.rect.y);
    for (const LyingGift& gift : level.gifts)
        put(GIFTS[static_cast<size_t>(gift.kind)].kind, gift.rect.x, gift.rect.y);
    for (const Tile& moon : level.background)
        put(std::string(moon.sprite.name()), moon.rect.x, moon.rect.y);
    // The figures stand a tile up from their own tile.
    put("knight", level.knight.x, level.knight.y + TILE);
    if (level.princess)
        put("princess", level.princess->x, level.princess->y + TILE);
    return rows;
}

std::string utf16(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += {c, '\0'};
    return bytes;
}

struct GridCase {
    const char* what;
    std::string text;
    long width, height;
    long knight_column, knight_row;
};

const GridCase GRID_CASES[] = {
    // The width is the first row's: the longer rows are cut, the shorter padded.
    {"a first row shorter than the rest", "99\r\n9x.y9\r\n9\r\n", 2, 3, 1, 1},
    // UTF-16 text: every other byte a NUL, which is a column of empty space,
    // and the NULs after CR and after LF start rows of their own.
    {"a file that starts with FF FE", utf16("9x9\r\n9y9\r\n"), 8, 5, 4, 0},
    // Bytes 0x80-0xBF continue a character and take no column.
    {"1,000 bytes of 0x80 before the knight", std::string(1000, '\x80') + "x\n", 1, 1, 0, 0},
    {"two knights and two princesses: the last of each", "x.y.\n.x.y\n9999\n", 4, 3, 1, 1},
    {"every tile, after a byte-order mark", "\xEF\xBB\xBF 123456789...... \nabcdefghijkxy\n", 15, 2, 11, 1},
};

TEST(LevelGrid, IsTheLevelTheGamePlays)
{
    for (const GridCase& c : GRID_CASES) {
        SCOPED_TRACE(c.what);
        std::pair<int, int> size;
        const std::vector<std::string> played = played_grid(c.text, size);
        const LevelGrid grid = level_grid(c.text, "level.txt");
        EXPECT_EQ(grid.width, c.width);
        EXPECT_EQ(grid.height, c.height);
        EXPECT_EQ(grid.width * TILE, size.first);
        EXPECT_EQ(grid.height * TILE, size.second);
        EXPECT_EQ(grid.rows, played);
        EXPECT_EQ(level_extent(c.text), std::make_pair(grid.width, grid.height));
        if (c.knight_column < grid.width) {
            EXPECT_EQ(grid.rows[static_cast<size_t>(c.knight_row)][static_cast<size_t>(c.knight_column)], 'x');
        }
    }
}

TEST(LevelGrid, RefusesAnEmptyFileAsTheLoaderDoes)
{
    for (const char* text : {"", "\xEF\xBB\xBF"}) {
        std::string loader, grid;
        try {
            load_level_text(text, "level.txt");
        } catch (const GameError& error) {
            loader = error.what();
        }
        try {
            level_grid(text, "level.txt");
        } catch (const GameError& error) {
            grid = error.what();
        }
        EXPECT_FALSE(grid.empty());
        EXPECT_EQ(grid, loader);
    }
}

}  // namespace
