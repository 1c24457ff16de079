// SPDX-License-Identifier: MIT
// The motion rules, played through the game's own simulation step on small
// levels: jumping, standing, falling, walking off ledges, climbing, corridors,
// block falls and pushing.

#include "support.h"

#include <vector>

namespace {

// Six rows, open above, floor in row 5: the knight's top starts at 192, so a
// full jump (160 px) stays below the level's top edge.
const char* OPEN_FLOOR =
    "..........\n"
    "\n"
    "\n"
    "\n"
    "..x\n"
    "1111111111\n";

// Vertical displacement of the knight in each of `frames` frames.
std::vector<int> knight_drops(Sim& sim, int frames)
{
    std::vector<int> drops;
    for (int i = 0; i < frames; ++i) {
        int before = sim.knight().rect.y;
        sim.step();
        drops.push_back(sim.knight().rect.y - before);
    }
    return drops;
}

} // namespace

TEST(Knight, StandingAlternatesBetweenTouchingAndStanding)
{
    Sim sim(OPEN_FLOOR);
    for (int frame = 1; frame <= 6; ++frame) {
        sim.step();
        SCOPED_TRACE(frame);
        EXPECT_EQ(sim.knight().rect.y, 192);
        EXPECT_EQ(sim.knight().on_ground, frame % 2 == 0);
        EXPECT_DOUBLE_EQ(sim.knight().vy, frame % 2 == 0 ? 0.0 : 0.8);
    }
}

TEST(Knight, JumpRisesFallsAndLandsOnTheFortyFirstFrame)
{
    Sim sim(OPEN_FLOOR);
    sim.step(2); // standing, on_ground true
    sim.keys.w = true;
    sim.step();
    sim.keys.w = false;
    EXPECT_EQ(sim.knight().rect.y, 192 - 16) << "the first step uses -15.2 and the cut makes it 16";
    EXPECT_EQ(sim.knight().sprite.action(), "jump");

    std::vector<int> expected = {-15, -14, -13, -12, -12, -11, -10, -9, -8, -8, -7, -6, -5, -4, -4, -3, -2, -1,
                                 0,   0,   1,   2,   3,   4,   4,   5,   6,  7,  8,  8,  9,  10, 11, 12, 12, 13,
                                 14,  15,  16,  0};
    EXPECT_EQ(knight_drops(sim, 40), expected);
    EXPECT_EQ(sim.knight().rect.y, 192);
    EXPECT_TRUE(sim.knight().on_ground);
    EXPECT_EQ(sim.knight().sprite.action(), "jump") << "the landing frame keeps the flight's action";
    sim.step();
    EXPECT_EQ(sim.knight().sprite.action(), "idle");
}

TEST(Knight, HeldJumpStartsWithinTwoFrames)
{
    Sim sim(OPEN_FLOOR);
    sim.keys.w = true;
    sim.step(2);
    EXPECT_EQ(sim.knight().rect.y, 192);
    sim.step();
    EXPECT_EQ(sim.knight().rect.y, 176);
}

TEST(Knight, JumpNearTheTopIsShortenedByTheCut)
{
    Sim sim("\n"
            ".x\n"
            "1111\n");
    ASSERT_EQ(sim.knight().rect.y, 0);
    Sim high("\n"
             "\n"
             ".x\n"
             "1111\n");
    high.step(2);
    high.keys.w = true;
    int lowest = high.knight().rect.y;
    int highest = lowest;
    for (int i = 0; i < 45; ++i) {
        high.step();
        high.keys.w = false;
        highest = std::min(highest, high.knight().rect.y);
    }
    EXPECT_EQ(lowest, 64);
    EXPECT_EQ(lowest - highest, 146);
}

TEST(Knight, StandingAboveTheLevelTopIsOnGroundEveryFrame)
{
    Sim sim("x\n"
            "11\n");
    ASSERT_EQ(sim.knight().rect.y, -64);
    for (int frame = 1; frame <= 4; ++frame) {
        sim.step();
        EXPECT_EQ(sim.knight().rect.y, -64);
        EXPECT_TRUE(sim.knight().on_ground) << frame;
    }
}

TEST(Knight, WalkingOffALedgeFallsInEitherPhaseOfTheStandingCycle)
{
    // Floor under columns 0-3 only; far below, a landing.
    const char* ledge =
        "\n"
        ".x\n"
        "1111\n"
        "\n\n\n\n\n\n\n\n\n\n\n\n\n"
        "1111111111111\n";
    const std::vector<int> from_rest = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 8, 9};
    const std::vector<int> from_touching = {1, 2, 3, 4, 4, 5, 6, 7, 8, 8, 9, 10};
    std::vector<std::vector<int>> seen;
    for (int delay : {2, 3}) {
        Sim sim(ledge);
        sim.step(delay);
        sim.keys.d = true;
        // Walk until no column of the knight stands over the floor's 256 px.
        while (sim.knight().rect.x + 5 < 256)
            sim.step();
        seen.push_back(knight_drops(sim, 12));
        EXPECT_EQ(sim.knight().sprite.action(), "walk");
    }
    EXPECT_TRUE((seen[0] == from_rest && seen[1] == from_touching) ||
                (seen[0] == from_touching && seen[1] == from_rest));
}

TEST(Knight, ClimbsALedgeTwoTilesHighButNotThree)
{
    struct Case {
        const char* level;
        bool climbs;
    } cases[] = {
        {"..........1\n..........1\n..........1\n..........1\n..........1\n..........1\n"
         "......11111\n"
         "..x...11111\n"
         "11111111111\n",
         true},
        {"..........1\n..........1\n..........1\n..........1\n..........1\n"
         "......11111\n"
         "......11111\n"
         "..x...11111\n"
         "11111111111\n",
         false},
    };
    for (const Case& c : cases) {
        Sim sim(c.level);
        sim.keys.d = sim.keys.w = true;
        sim.step(120);
        sim.keys.w = false;
        sim.step(60);
        if (c.climbs) {
            EXPECT_EQ(sim.knight().rect.bottom(), 6 * 64);
            EXPECT_GT(sim.knight().rect.x, 6 * 64);
        } else {
            EXPECT_LE(sim.knight().rect.right(), 6 * 64);
        }
    }
}

TEST(Knight, AAndDTogetherGoRightUnmirrored)
{
    Sim sim(OPEN_FLOOR);
    sim.keys.a = sim.keys.d = true;
    sim.step(4);
    EXPECT_EQ(sim.knight().rect.x, 128 + 20);
    EXPECT_FALSE(sim.knight().sprite.flip);
    EXPECT_EQ(sim.knight().vx, 5);
    sim.keys.d = false;
    sim.step();
    EXPECT_TRUE(sim.knight().sprite.flip);
    sim.keys.a = false;
    sim.step();
    EXPECT_TRUE(sim.knight().sprite.flip) << "no key held leaves the facing alone";
}

TEST(Knight, WalksThroughACorridorExactlyHisHeightAndCannotJumpThere)
{
    Sim sim("\n\n"
            "11111111\n"
            "\n"
            ".x\n"
            "11111111\n");
    ASSERT_EQ(sim.knight().rect.y, 192);
    sim.keys.d = true;
    sim.step(10);
    EXPECT_EQ(sim.knight().rect.x, 64 + 50);
    EXPECT_EQ(sim.knight().rect.y, 192);
    sim.keys.d = false;
    while (!sim.knight().on_ground)
        sim.step();
    sim.keys.w = true;
    sim.step();
    sim.keys.w = false;
    EXPECT_EQ(sim.knight().rect.y, 192);
    EXPECT_EQ(sim.knight().sprite.action(), "jump");
    EXPECT_DOUBLE_EQ(sim.knight().vy, 0.0);
    sim.step();
    EXPECT_FALSE(sim.knight().on_ground);
    sim.step();
    EXPECT_TRUE(sim.knight().on_ground);
}

TEST(Knight, JumpingIntoACeilingStopsTheRise)
{
    Sim sim("\n"
            "111\n"
            "\n"
            "\n"
            ".x\n"
            "1111\n");
    sim.step(2);
    sim.keys.w = true;
    sim.step();
    sim.keys.w = false;
    int highest = sim.knight().rect.y;
    for (int i = 0; i < 10; ++i) {
        sim.step();
        highest = std::min(highest, sim.knight().rect.y);
    }
    EXPECT_EQ(highest, 128) << "top set to the ceiling's bottom";
}

TEST(Knight, ClimbsThroughAWallAboveOneColliderPerUpdate)
{
    // A knight standing inside a column of walls rises onto each in turn.
    Sim sim("\n\n\n"
            ".1\n"
            ".1\n"
            ".x\n"
            "1111\n");
    // The walls at rows 3 and 4 overlap his body (rows 4 and 5).
    sim.step();
    EXPECT_EQ(sim.knight().rect.bottom(), 4 * 64) << "set on the wall of row 4, the one he overlaps";
    sim.step();
    EXPECT_EQ(sim.knight().rect.bottom(), 3 * 64);
    sim.step(3);
    EXPECT_EQ(sim.knight().rect.bottom(), 3 * 64);
}

TEST(Knight, ASnapThatMovesHimIntoAnotherWallSnapsAgain)
{
    // Deep in the upper wall's column, walking right: the snap to its left
    // face puts him into the lower wall to the left, which he did not touch
    // before and which comes later in the list, so he is snapped again.
    Sim sim("..........\n"
            ".....9....\n"
            ".x.9......\n"
            "2222222222\n");
    sim.knight().rect.x = 5 * 64 - 65;
    sim.knight().rect.y = 64;
    sim.keys.d = true;
    sim.step();
    EXPECT_EQ(sim.knight().rect.x, 3 * 64 - 96);
    EXPECT_EQ(sim.knight().rect.y, 64);
}

TEST(Knight, FallingOutOfAnOpenLevelStopsShortOfTheIntegerRange)
{
    // Knight and block both fall without end; some 52,000 frames take them
    // past 2^30, where their coordinates stop.
    Sim sim(".x\n");
    Block& block = sim.place("star", 300, 0);
    sim.step(120000);
    for (const PixelRect& r : {sim.knight().rect, block.rect}) {
        EXPECT_GT(r.y, 1 << 29);
        EXPECT_GT(r.bottom(), r.y);
    }
    EXPECT_EQ(sim.state.camera.y, 0) << "the camera stays in the level";
}

TEST(Blocks, FallFromRestByTwoStepsAFrame)
{
    Sim sim("x\n" + std::string(30, '\n') + "11111\n");
    Block& block = sim.place("flower", 128, 0);
    std::vector<int> drops;
    for (int i = 0; i < 8; ++i) {
        int before = block.rect.y;
        sim.step();
        drops.push_back(block.rect.y - before);
    }
    EXPECT_EQ(drops, (std::vector<int>{1, 5, 8, 11, 15, 17, 21, 24}));
    EXPECT_EQ(block.sprite.timer.first, 0) << "two ticks a frame: 16 ticks, delay 8";
}

TEST(Blocks, RestOnFloorsAndOnEachOtherAndLandFirstInListOrder)
{
    // A floor at y = 256 and nothing else near it.
    const char* floor_level =
        "x\n"
        "\n"
        "\n"
        "\n"
        "11111111\n";
    Sim sim(floor_level);
    Block& bottom = sim.place("cat", 192, 192);
    Block& top = sim.place("star", 192, 128);
    Block& falling = sim.place("tree", 320, 0);
    sim.step(40);
    EXPECT_EQ(bottom.rect.y, 192);
    EXPECT_EQ(top.rect.y, 128);
    EXPECT_EQ(falling.rect.y, 192);
    EXPECT_DOUBLE_EQ(top.vy, 0.0);

    // Straddling a wall (top 256) and the block standing on it (top 192):
    // the wall comes first in the list, so the block sinks onto it and only
    // the next step lifts it onto the block.
    Sim split(floor_level);
    split.place("cat", 160, 192);
    Block& drop = split.place("horse", 200, 150);
    drop.vy = 60;
    fall_block(split.level, split.state, 1);
    EXPECT_EQ(drop.rect.bottom(), 256) << "set on the wall, the first overlap in the list";
    fall_block(split.level, split.state, 1);
    EXPECT_EQ(drop.rect.bottom(), 192) << "then on the block it still overlaps";
}

TEST(Blocks, ABlockFallsAsSoonAsNoColumnOfItIsSupported)
{
    // The knight pushes a block standing on a one-tile pillar off its edge.
    Sim sim("\n\n\n\n\n"
            "x\n"
            "11.1.\n"
            "\n"
            "11111111\n");
    // Block on top of the pillar at column 3 (x 192..256), row 5.
    Block& block = sim.place("bunny", 150, 320);
    sim.keys.d = true;
    int steps = 0;
    while (block.rect.x < 192 + 63 && steps++ < 200)
        sim.step();
    EXPECT_EQ(block.rect.y, 320) << "one column over the pillar still holds it";
    while (block.rect.x < 256 && steps++ < 400)
        sim.step();
    EXPECT_GT(block.rect.y, 320);
}

TEST(Pushing, KnightAndBlocksAdvanceTogetherUntilAWallStopsThem)
{
    Sim sim("\n"
            "\n"
            ".x............1\n"
            "111111111111111\n");
    // Two touching blocks a little ahead of the knight.
    Block& first = sim.place("flower", 300, 128);
    Block& second = sim.place("bunny", 364, 128);
    sim.keys.d = true;
    sim.step(150);
    // Five pixels at a time: the row stops short of the wall by the last
    // step that would have entered it.
    EXPECT_EQ(second.rect.right(), 14 * 64 - 3) << "stopped by the wall";
    EXPECT_EQ(first.rect.right(), second.rect.left());
    EXPECT_EQ(sim.knight().rect.right(), first.rect.left());
    int x = sim.knight().rect.x;
    sim.step(5);
    EXPECT_EQ(sim.knight().rect.x, x) << "nothing moves against the wall";

    // Walking back left the knight leaves the blocks where they are.
    sim.keys.d = false;
    sim.keys.a = true;
    sim.step(3);
    EXPECT_EQ(sim.knight().rect.x, x - 15);
    EXPECT_EQ(first.rect.right(), second.rect.left());
}

TEST(Pushing, WhileWalkingBlockAndKnightMoveFiveAFrameTouching)
{
    Sim sim("\n"
            "\n"
            ".x\n"
            "111111111111111\n");
    Block& block = sim.place("flower", 64 + 96, 128);
    sim.keys.d = true;
    for (int frame = 1; frame <= 10; ++frame) {
        sim.step();
        EXPECT_EQ(block.rect.x, 160 + 5 * frame);
        EXPECT_EQ(sim.knight().rect.right(), block.rect.left());
    }
}

TEST(Pushing, TwoStackedBlocksArePushedAndTheThirdStaysBehind)
{
    Sim sim("\n"
            "\n"
            "\n"
            ".x\n"
            "111111111111111\n");
    sim.step(2);
    Block& low = sim.place("cat", 160, 192);
    Block& mid = sim.place("cat", 160, 128);
    Block& high = sim.place("cat", 160, 64);
    sim.keys.d = true;
    sim.step();
    EXPECT_EQ(low.rect.x, 165);
    EXPECT_EQ(mid.rect.x, 165);
    EXPECT_EQ(high.rect.x, 160);
    EXPECT_EQ(high.rect.y, 64) << "still standing on 59 columns of the block below";
}

TEST(Pushing, ChainOrderDecidesWhatMoves)
{
    // The pushed block P has two blocks in its way: F is free, B leans on a
    // wall. Whichever comes first in the collider list decides.
    struct Case {
        bool free_first;
        int free_x_after;
    } cases[] = {{true, 169}, {false, 164}};
    for (const Case& c : cases) {
        Level level;
        level.walls.push_back({PixelRect(228, 64, TILE, TILE), Sprite("wall_brick")});
        index_walls(level);
        State state;
        const int free_kind = gift_index("bunny"), blocked_kind = gift_index("cat");
        place_block(state, c.free_first ? free_kind : blocked_kind, 164, c.free_first ? -32 : 32);
        place_block(state, c.free_first ? blocked_kind : free_kind, 164, c.free_first ? 32 : -32);
        place_block(state, gift_index("flower"), 100, 0);
        const Block& free_block = state.blocks[c.free_first ? 0 : 1];
        const Block& blocked = state.blocks[c.free_first ? 1 : 0];
        const Block& pushed = state.blocks[2];
        EXPECT_FALSE(push_chain(level, state, 2, 5));
        EXPECT_EQ(pushed.rect.x, 100);
        EXPECT_EQ(blocked.rect.x, 164);
        EXPECT_EQ(free_block.rect.x, c.free_x_after) << "nothing is undone";
    }
}

TEST(Pushing, ABlockMetAgainInTheChainCountsAsFree)
{
    const Level level;
    State state;
    place_block(state, gift_index("flower"), 0, 0);
    place_block(state, gift_index("bunny"), 64, 0);
    std::vector<size_t> visited = {1};
    EXPECT_TRUE(push_chain(level, state, 0, 5, &visited));
    EXPECT_EQ(state.blocks[0].rect.x, 5);
    EXPECT_EQ(state.blocks[1].rect.x, 64);
    EXPECT_TRUE(push_chain(level, state, 1, 0)) << "offset 0 moves nothing";
    EXPECT_EQ(state.blocks[1].rect.x, 64);
}

TEST(Pushing, AStandingKnightDoesNotPushABlockFallingIntoHim)
{
    Sim sim("\n"
            "\n"
            "\n"
            ".x\n"
            "111111\n");
    sim.step(2);
    Block& block = sim.place("tower", 80, 0);
    for (int i = 0; i < 30; ++i)
        sim.step();
    EXPECT_EQ(block.rect.x, 80);
    EXPECT_EQ(block.rect.bottom(), 256);
    EXPECT_EQ(sim.knight().rect.bottom(), block.rect.top()) << "the knight ends standing on the block";
}
