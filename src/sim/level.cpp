// SPDX-License-Identifier: MIT
#include "sim/level.h"

#include "core/error.h"
#include "core/files.h"
#include "sim/gifts.h"
#include "sim/tiles.h"

#include <algorithm>
#include <string_view>

namespace orvellin {

namespace {

// Beyond this many rows or columns a tile would lie too far out for its
// coordinates (and a body's edges) to stay inside 32 bits; such tiles are
// empty space and do not count toward the level's size.
constexpr long MAX_TILES = 1L << 20;

// The most tiles that are not empty space a level may have. Every one is an
// object the game keeps, updates or draws (some 160 bytes each once placed),
// so without a cap a file of a few megabytes of walls takes gigabytes. The
// shipped level has 456, the largest the benchmarks make some 70,000; the
// level checks look at no level of more than 2^20 tiles in all, empty or
// not, so no level they pass is refused here.
constexpr long MOST_PLACED_TILES = 1L << 20;

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && is_blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back()))
        line.remove_suffix(1);
    return line;
}

std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);)
        lines.push_back(line);
    return lines;
}

// One column per character of UTF-8 text: bytes 0x80-0xBF continue the
// character before them and take no column of their own.
bool starts_column(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

long column_count(std::string_view row)
{
    return std::count_if(row.begin(), row.end(), starts_column);
}

// Calls `visit(c, column, row)` for each tile of the first `row_count` rows,
// as far as the columns the loader takes.
template <typename Visit>
void for_each_tile(const std::vector<std::string_view>& rows, long row_count, Visit visit)
{
    for (long r = 0; r < row_count; ++r) {
        long column = -1;
        for (char c : rows[r]) {
            if (!starts_column(c))
                continue;
            if (++column >= MAX_TILES)
                break;
            visit(c, column, r);
        }
    }
}

void place_tile(Level& level, bool& knight, char c, int x, int y)
{
    const TileKind* tile = tile_of_letter(c);
    if (!tile)
        return;
    switch (tile->layer) {
    case TileLayer::wall: level.walls.push_back({PixelRect(x, y, TILE, TILE), Sprite(tile->name)}); return;
    case TileLayer::knight:
        level.knight = PixelRect(x, y - TILE, KNIGHT_WIDTH, KNIGHT_HEIGHT);
        knight = true;
        return;
    case TileLayer::princess: level.princess = PixelRect(x, y - TILE, KNIGHT_WIDTH, KNIGHT_HEIGHT); return;
    case TileLayer::background: level.background.push_back({PixelRect(x, y, TILE, TILE), Sprite(tile->name)}); return;
    case TileLayer::gift:
        level.gifts.push_back({PixelRect(x, y, TILE, TILE), gift_index(gift_of_letter(c)->kind)});
        return;
    }
}

// The rows as the loader takes them: an editor's byte-order mark is no tile
// (the line reader skips it), and blanks at either end of a line are no
// columns.
std::vector<std::string_view> level_rows(const std::string& text)
{
    std::vector<std::string_view> rows = split_lines(text);
    for (auto& row : rows)
        row = trimmed(row);
    return rows;
}

// The level's width and height in tiles: as wide as its first row.
std::pair<long, long> extent_of(const std::vector<std::string_view>& rows)
{
    if (rows.empty())
        return {0, 0};
    return {std::min(column_count(rows.front()), MAX_TILES), std::min(static_cast<long>(rows.size()), MAX_TILES)};
}

}  // namespace

Level load_level_text(const std::string& text, const std::string& file_name)
{
    std::vector<std::string_view> rows = level_rows(text);
    if (rows.empty())
        throw GameError(file_name + ": the level file is empty");

    long row_count = std::min(static_cast<long>(rows.size()), MAX_TILES);
    // Counted before anything is built, so that a refused level costs no
    // more than its text.
    long placed = 0;
    for_each_tile(rows, row_count, [&placed](char c, long, long) { placed += tile_of_letter(c) ? 1 : 0; });
    if (placed > MOST_PLACED_TILES)
        throw GameError(file_name + ": the level has more than the " + std::to_string(MOST_PLACED_TILES) +
                        " tiles that are not empty a level may have");
    Level level;
    bool knight = false;
    for_each_tile(rows, row_count, [&](char c, long column, long r) {
        place_tile(level, knight, c, static_cast<int>(column * TILE), static_cast<int>(r * TILE));
    });
    if (!knight)
        throw GameError(file_name + ": the level has no knight (no \"x\" tile)");
    const auto [width, height] = extent_of(rows);
    level.width = static_cast<int>(width * TILE);
    level.height = static_cast<int>(height * TILE);
    index_walls(level);
    return level;
}

std::pair<long, long> level_extent(const std::string& text)
{
    return extent_of(level_rows(text));
}

LevelGrid level_grid(const std::string& text, const std::string& file_name)
{
    const std::vector<std::string_view> rows = level_rows(text);
    if (rows.empty())
        throw GameError(file_name + ": the level file is empty");
    // Plain names: clang 14 (the browser build's) lets no lambda take a
    // structured binding.
    const long width = extent_of(rows).first, height = extent_of(rows).second;
    LevelGrid grid{width, height, std::vector<std::string>(static_cast<size_t>(height), std::string(width, EMPTY_TILE))};
    const auto cell = [&grid](std::pair<long, long> at) -> char& {
        return grid.rows[static_cast<size_t>(at.second)][static_cast<size_t>(at.first)];
    };
    // The game keeps the last knight and the last princess it reads, wherever
    // they are.
    std::pair<long, long> knight{-1, -1}, princess{-1, -1};
    for_each_tile(rows, height, [&](char c, long column, long r) {
        const TileKind* tile = tile_of_letter(c);
        if (!tile)
            return;
        if (tile->layer == TileLayer::knight || tile->layer == TileLayer::princess) {
            auto& last = tile->layer == TileLayer::knight ? knight : princess;
            if (last.first >= 0)
                cell(last) = EMPTY_TILE;
            last = {-1, -1};
            if (column < width)
                last = {column, r};
        }
        if (column < width)
            cell({column, r}) = c;
    });
    return grid;
}

LevelCensus level_census(const std::string& text)
{
    const std::vector<std::string_view> rows = level_rows(text);
    LevelCensus census;
    for_each_tile(rows, std::min(static_cast<long>(rows.size()), MAX_TILES), [&](char c, long column, long r) {
        if (column >= census.widest) {
            census.widest = column + 1;
            census.widest_row = r;
        }
        const TileKind* tile = tile_of_letter(c);
        if (!tile) {
            if (c != EMPTY_TILE && !is_blank(c) && census.strange++ == 0)
                census.first_strange = {column, r};
            return;
        }
        if (tile->layer == TileLayer::knight) {
            ++census.knights;
            census.last_knight = {column, r};
        } else if (tile->layer == TileLayer::princess) {
            ++census.princesses;
            census.last_princess = {column, r};
        }
    });
    return census;
}

Level load_level(const std::string& file_name)
{
    std::string text;
    std::string failure = read_text_file(file_name, LEVEL_TEXT, text);
    if (!failure.empty())
        throw GameError(file_name + ": " + failure);
    return load_level_text(text, file_name);
}

void index_walls(Level& level)
{
    std::vector<std::pair<PixelRect, uint32_t>> walls;
    walls.reserve(level.walls.size());
    for (size_t i = 0; i < level.walls.size(); ++i)
        walls.emplace_back(level.walls[i].rect, static_cast<uint32_t>(i));
    level.wall_grid.build(walls);
}

}  // namespace orvellin
