// SPDX-License-Identifier: MIT
// Checks of the shipped level, data/map.txt, and of the level pack's,
// data/levels/, against what the rules let a player do with them.
//
// A set-down lifts the knight by a tile without looking for room, and a
// knight inside walls climbs out on top of them one wall per update. Stacked
// high enough under the level's top border, the gifts would carry him through
// it and out of the level for good. The level is safe when, wherever he can
// stand while a set-down is allowed, the room above his head is larger than
// what all the level's gifts stacked there would lift him.

#include "support.h"

#include "sim/gifts.h"
#include "sim/level_checks.h"
#include "sim/rules.h"

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

std::string read_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Stands the knight at (x, feet) and sets down `count` gifts there, one on the
// other, letting him settle between them as a player would.
void stack_gifts(Sim& sim, int x, int feet, int count)
{
    Knight& knight = sim.knight();
    knight.rect.x = x;
    knight.rect.y = feet - KNIGHT_HEIGHT;
    knight.vy = 0;
    for (int i = 0; i < count; ++i) {
        for (int frame = 0; frame < 60 && !knight.on_ground; ++frame)
            sim.step();
        ASSERT_TRUE(knight.on_ground) << "gift " << i;
        knight.carrying = i % static_cast<int>(GIFTS.size());
        handle_input(sim.level, sim.state, presses::S, true);
        ASSERT_EQ(knight.carrying, -1) << "set-down " << i << " refused at x " << knight.rect.x;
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

// Every place in the band beside the princess where the knight stands on a
// wall with room for his body, as his left edge and his feet, every half
// tile along the band.
std::vector<std::pair<int, int>> band_footholds(const Level& level)
{
    std::set<std::pair<int, int>> walls;
    for (const Tile& wall : level.walls)
        walls.insert({wall.rect.x / TILE, wall.rect.y / TILE});
    std::vector<std::pair<int, int>> footholds;
    const int centre = level.princess->centerx();
    for (int side : {-1, 1})
        for (int d = SET_DOWN_NEAR; d <= SET_DOWN_FAR; d += TILE / 2) {
            const int x = centre + side * d - KNIGHT_WIDTH / 2;
            if (x < 0 || x + KNIGHT_WIDTH > level.width)
                continue;
            const int first = x / TILE, last = (x + KNIGHT_WIDTH - 1) / TILE;
            for (int row = 2; row * TILE < level.height; ++row) {
                bool floor = false, room = true;
                for (int column = first; column <= last; ++column) {
                    floor = floor || walls.count({column, row});
                    room = room && !walls.count({column, row - 1}) && !walls.count({column, row - 2});
                }
                if (floor && room)
                    footholds.push_back({x, row * TILE});
            }
        }
    return footholds;
}

} // namespace

TEST(LevelHeadroom, ALowCeilingInTheBandLetsTheKnightLeaveTheLevel)
{
    Sim sim(LOW_CEILING);
    const Headroom least = least_headroom(sim.level);
    const int lift = TILE * int(sim.level.gifts.size());
    EXPECT_EQ(least.room, 5 * TILE - KNIGHT_HEIGHT - TILE);
    EXPECT_LE(least.room, lift) << "the check must flag this level";

    stack_gifts(sim, least.x, least.feet, int(sim.level.gifts.size()));
    EXPECT_LE(sim.knight().rect.bottom(), 0) << "the rules carry him onto the top border; the check is about a real fault";
}

TEST(LevelHeadroom, ShippedLevelKeepsTheKnightInsideWhateverIsStacked)
{
    Sim sim(read_file("map.txt"));
    ASSERT_TRUE(sim.level.princess);
    const int gifts = int(sim.level.gifts.size());
    const int lift = TILE * gifts;
    const Headroom least = least_headroom(sim.level);
    EXPECT_GT(least.room, lift) << "the knight standing at x " << least.x << " on y " << least.feet << " has "
                                << least.room << " px above his head, and the level's " << gifts
                                << " gifts lift him " << lift << " px";

    // And the rules agree: all of them stacked at the tightest spot leave him inside.
    stack_gifts(sim, least.x, least.feet, gifts);
    EXPECT_GE(sim.knight().rect.y, TILE) << "the knight got into or above the top border";
}

// What the editor tells a level maker, one level a case: the problems'
// tiles (row, column; -1 for the whole level) and a word of each text.
TEST(LevelChecks, NamesEachProblemOnItsTile)
{
    struct Case {
        const char* what;
        std::string level;
        std::vector<std::tuple<int, int, std::string>> problems;
    } cases[] = {
        {"a closed level with both", "1111111\n1.....1\n1x...y1\n1111111\n", {}},
        {"the loader's own line", "1111\n1..1\n1111\n", {{-1, -1, "level.txt: the level has no knight"}}},
        {"an empty file", "", {{-1, -1, "level.txt: the level file is empty"}}},
        {"no princess", "11111\n1...1\n1x..1\n11111\n", {{-1, -1, "no princess"}}},
        {"a gap in the floor", "1111111\n1.....1\n1x...y1\n111.111\n", {{3, 3, "border of walls is open"}}},
        // The first row alone sets the width: the second row's last wall lies
        // beyond it, so its right edge is open.
        {"a short first row",
         "11111\n1x..y.1\n1111111\n",
         {{-1, -1, "row 2 is longer than the first"}, {1, 4, "border of walls is open"}}},
        // What the loader passes over in silence.
        {"two knights", "1111111\n1x...y1\n1x....1\n1111111\n", {{2, 1, "2 knights: the game plays this one"}}},
        {"two princesses", "1111111\n1y...y1\n1x....1\n1111111\n", {{1, 5, "2 princesses"}}},
        {"characters that are no tile", "1111111\n1x.Q.y1\n1111111\n", {{1, 3, "1 character is no tile"}}},
        // Ten rows, as high as the window: the floor's row and the one above
        // it lie behind the panels.
        {"a floor under the panels",
         std::string("11111111\n") + "1......1\n1......1\n1......1\n1......1\n1......1\n1......1\n1......1\n" +
             "1x...ay1\n11111111\n",
         {{8, 1, "the knight stands behind the panels"},
          {8, 6, "the princess stands behind the panels"},
          {8, 5, "a gift stands behind the panels"}}},
        {"a princess under a low ceiling", LOW_CEILING, {{4, 4, "would lift him 192 px"}}},
        // Walled off from the knight, an open edge is no way out.
        {"an opening the knight cannot reach", "1111111\n1.....1\n1x...y1\n1111111\n111.111\n.......\n", {}},
        // A link's few kilobytes can claim billions of tiles: refused, not walked.
        {"a level too large to check", std::string(3000, '1') + "\nx" + std::string(2000, '\n'),
         {{-1, -1, "too large to check: 3000 by 2001 tiles"}}},
    };
    for (const Case& c : cases) {
        const std::vector<LevelProblem> found = check_level(c.level, "level.txt").problems;
        ASSERT_EQ(found.size(), c.problems.size()) << c.what << ": " << (found.empty() ? "" : found[0].text);
        for (size_t i = 0; i < found.size(); ++i) {
            auto [row, column, word] = c.problems[i];
            EXPECT_EQ(found[i].row, row) << c.what;
            EXPECT_EQ(found[i].column, column) << c.what;
            EXPECT_NE(found[i].text.find(word), std::string::npos) << c.what << ": " << found[i].text;
        }
    }
    EXPECT_TRUE(check_level(read_file("map.txt"), "map.txt").problems.empty()) << "the shipped level";
}

// The level pack's files, as its index lists them: what the editor would
// say of each must be nothing, and the rules must agree that every gift
// stacked anywhere he stands in the band leaves the knight inside. Every
// place, not the tightest by the check's measure: the check measures the
// room up to the top border only, and a knight lifted into a ceiling
// climbs through it, past room the check counted.
TEST(LevelChecks, PackLevelsHaveNoProblems)
{
    std::istringstream index(read_file("levels/index.txt"));
    std::vector<std::string> files;
    for (std::string line; std::getline(index, line);) {
        std::istringstream fields(line);
        std::string file;
        if (fields >> file && file[0] != '#')
            files.push_back(file);
    }
    ASSERT_FALSE(files.empty()) << "levels/index.txt lists no level";
    for (const std::string& file : files) {
        const std::string text = read_file("levels/" + file);
        ASSERT_FALSE(text.empty()) << file;
        for (const LevelProblem& problem : check_level(text, file).problems)
            ADD_FAILURE() << file << ", row " << problem.row + 1 << ", column " << problem.column + 1 << ": "
                          << problem.text;

        const Sim loaded(text);
        ASSERT_TRUE(loaded.level.princess) << file;
        const int gifts = int(loaded.level.gifts.size());
        for (auto [x, feet] : band_footholds(loaded.level)) {
            Sim sim(text);
            stack_gifts(sim, x, feet, gifts);
            if (sim.knight().rect.y < TILE) {
                ADD_FAILURE() << file << ": every gift stacked at x " << x << " on y " << feet
                              << " carries the knight into or above the top border";
                break;  // the first such place says it; the rest would repeat it
            }
        }
    }
}
