// SPDX-License-Identifier: MIT
// Checks of the shipped level, data/map.txt, against what the rules let a
// player do with it.
//
// A set-down lifts the knight by a tile without looking for room, and a
// knight inside walls climbs out on top of them one wall per update. Stacked
// high enough under the level's top border, the gifts would carry him through
// it and out of the level for good. The level is safe when, wherever he can
// stand while a set-down is allowed, the room above his head is larger than
// what all the level's gifts stacked there would lift him.

#include "support.h"

#include "sim/gifts.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace {

// Set-downs are allowed with the knight's centre this far from the princess's.
constexpr int BAND_NEAR = 224;
constexpr int BAND_FAR = 544;
constexpr int KNIGHT_W = 96;
constexpr int KNIGHT_H = 128;

std::string read_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The least headroom found, and where: the knight's left edge and the top of
// what he stands on.
struct Headroom {
    int room = INT_MAX;
    int x = 0;
    int feet = 0;
};

// Every knight position in the delivery band, standing on the top of any wall
// with room for him above it, whether or not a jump gets him there: climbing
// out of a ceiling can put him on any of them. The room is measured from his
// head up to the bottom of the walls that close the level at its top.
Headroom least_headroom(const World& world)
{
    std::set<std::pair<int, int>> walls; // (column, row)
    int rows = 0;
    for (const GameObject* wall : world.colliders) {
        walls.insert({wall->rect.x / TILE, wall->rect.y / TILE});
        rows = std::max(rows, wall->rect.y / TILE + 1);
    }
    auto wall = [&](int column, int row) { return walls.count({column, row}) > 0; };
    // Whether the knight's body, standing at (x, feet), would be inside a wall:
    // no place to stand, and only a stage of a climb.
    auto inside_wall = [&](int x, int feet) {
        for (int column = x / TILE; column <= (x + KNIGHT_W - 1) / TILE; ++column)
            for (int row = (feet - KNIGHT_H) / TILE; row <= (feet - 1) / TILE; ++row)
                if (wall(column, row))
                    return true;
        return false;
    };
    // Where the top border ends, column by column; an open top ends at 0.
    auto border_bottom = [&](int column) {
        int row = 0;
        while (wall(column, row))
            ++row;
        return row * TILE;
    };

    Headroom least;
    const int princess_centre = world.princess->rect.centerx();
    for (int side : {-1, 1})
        for (int d = BAND_NEAR; d <= BAND_FAR; ++d) {
            const int x = princess_centre + side * d - KNIGHT_W / 2;
            const int first = x / TILE, last = (x + KNIGHT_W - 1) / TILE;
            int border = 0;
            for (int column = first; column <= last; ++column)
                border = std::max(border, border_bottom(column));
            for (int column = first; column <= last; ++column)
                for (int row = 1; row < rows; ++row) {
                    if (!wall(column, row) || wall(column, row - 1))
                        continue;
                    const int feet = row * TILE;
                    if (inside_wall(x, feet))
                        continue;
                    const int room = feet - KNIGHT_H - border;
                    if (room < least.room)
                        least = {room, x, feet};
                }
        }
    return least;
}

// Stands the knight at (x, feet) and sets down `count` gifts there, one on the
// other, letting him settle between them as a player would.
void stack_gifts(Sim& sim, int x, int feet, int count)
{
    Player& knight = sim.knight();
    knight.rect.x = x;
    knight.rect.y = feet - KNIGHT_H;
    knight.vy = 0;
    for (int i = 0; i < count; ++i) {
        for (int frame = 0; frame < 60 && !knight.on_ground; ++frame)
            sim.step();
        ASSERT_TRUE(knight.on_ground) << "gift " << i;
        knight.carrying = GIFTS[std::size_t(i) % GIFTS.size()].kind;
        handle_input(sim.world, key_down(SDLK_s), true);
        ASSERT_FALSE(knight.carrying) << "set-down " << i << " refused at x " << knight.rect.x;
    }
    sim.step(2 * count + 10); // room for one climb per wall he is lifted into
}

// Eleven columns of stone with a princess on the left and a floor whose
// ceiling is four tiles up: three gifts set down in the band lift the knight
// into the top border, and he climbs out on top of it.
const char* LOW_CEILING =
    "11111111111\n"
    "1.........1\n"
    "1.........1\n"
    "1.........1\n"
    "1y..x..aaa1\n"
    "11111111111\n";

} // namespace

TEST(LevelHeadroom, ALowCeilingInTheBandLetsTheKnightLeaveTheLevel)
{
    Sim sim(LOW_CEILING);
    const Headroom least = least_headroom(sim.world);
    const int lift = TILE * int(sim.world.lying_gifts.size());
    EXPECT_EQ(least.room, 5 * TILE - KNIGHT_H - TILE);
    EXPECT_LE(least.room, lift) << "the check must flag this level";

    stack_gifts(sim, least.x, least.feet, int(sim.world.lying_gifts.size()));
    EXPECT_LE(sim.knight().rect.bottom(), 0) << "the rules carry him onto the top border; the check is about a real fault";
}

TEST(LevelHeadroom, ShippedLevelKeepsTheKnightInsideWhateverIsStacked)
{
    Sim sim(read_file("map.txt"));
    ASSERT_NE(sim.world.princess, nullptr);
    const int gifts = int(sim.world.lying_gifts.size());
    const int lift = TILE * gifts;
    const Headroom least = least_headroom(sim.world);
    EXPECT_GT(least.room, lift) << "the knight standing at x " << least.x << " on y " << least.feet << " has "
                                << least.room << " px above his head, and the level's " << gifts
                                << " gifts lift him " << lift << " px";

    // And the rules agree: all of them stacked at the tightest spot leave him inside.
    stack_gifts(sim, least.x, least.feet, gifts);
    EXPECT_GE(sim.knight().rect.y, TILE) << "the knight got into or above the top border";
}
