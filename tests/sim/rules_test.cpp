// SPDX-License-Identifier: MIT
// The gift key, the end test and the verdict.

#include "support.h"

#include "sim/endings.h"
#include "sim/gifts.h"

namespace {


// A long floor with the princess standing at x = 1280 (centre 1328).
const char* WITH_PRINCESS =
    "\n"
    "\n"
    "\n"
    ".x..................y\n"
    "11111111111111111111111111111111111111\n";

void press_s(Sim& sim)
{
    handle_input(sim.level, sim.state, presses::S, true);
}

} // namespace

TEST(GiftKey, SetDownOnlyWithinTheBandAroundThePrincess)
{
    // Both ends of the band are accepted: 224 and 544 pass while 223 and 545 are refused. The
    // loops try each distance to the left and to the right of her.
    struct Case {
        int dx;
        Refusal why;
    } cases[] = {{223, Refusal::too_close}, {224, Refusal::none},     {544, Refusal::none},
                 {545, Refusal::too_far},   {0, Refusal::too_close}, {400, Refusal::none}};
    for (const Case& c : cases) {
        for (int side : {-1, 1}) {
            Sim sim(WITH_PRINCESS);
            Knight& knight = sim.knight();
            // The knight is 96 wide, so his centre lies 48 past rect.x, just as hers lies 48 past
            // 1280; dx is therefore the distance between the two centres as well.
            knight.rect.x = 1280 + side * c.dx;
            knight.on_ground = true;
            knight.carrying = kind("cat");
            SCOPED_TRACE(testing::Message() << "dx " << c.dx << " side " << side);
            EXPECT_EQ(set_down_refusal(sim.level, sim.state), c.why);
            press_s(sim);
            const bool accepted = c.why == Refusal::none;
            // carrying holds an index into the gift table and is negative when his hands are
            // empty. A refused press must leave the gift in hand and place no block.
            EXPECT_EQ((knight.carrying < 0), accepted);
            EXPECT_EQ(sim.state.blocks.size(), accepted ? 1u : 0u);
        }
    }
}

TEST(GiftKey, InTheAirTheRefusalSaysSoBeforeTheBand)
{
    Sim sim(WITH_PRINCESS);
    Knight& knight = sim.knight();
    knight.rect.x = 1280;  // too close, but in the air first
    knight.rect.y -= 3 * TILE;
    knight.on_ground = false;
    knight.vy = -4;
    // Refusal::none does not mean that a set-down is possible: with empty hands can_set_down is
    // still false, as the "nothing carried" case of the next test shows.
    EXPECT_EQ(set_down_refusal(sim.level, sim.state), Refusal::none) << "carrying nothing, nothing is refused";
    knight.carrying = kind("cat");
    EXPECT_EQ(set_down_refusal(sim.level, sim.state), Refusal::in_the_air);
    EXPECT_FALSE(can_set_down(sim.level, sim.state));
}

TEST(GiftKey, SetDownWhileStandingWorksOnEveryFrameOfTheStandingCycle)
{
    // A press of S is a single event: it must not depend on which half of
    // the standing cycle it falls in.
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE(testing::Message() << "standing frame " << frame);
        Sim sim(WITH_PRINCESS);
        Knight& knight = sim.knight();
        knight.rect.x = 1280 - 300;
        sim.step(frame);
        // on_ground of a standing knight alternates, false after odd frames and true after even
        // ones, so a set-down rule that read the flag alone would refuse half of these presses.
        ASSERT_EQ(knight.on_ground, frame % 2 == 0) << "the cycle itself is kept";
        knight.carrying = kind("cat");
        press_s(sim);
        EXPECT_EQ(knight.carrying, -1);
        EXPECT_EQ(sim.state.blocks.size(), 1u);
    }

    // And refused as before: in the air (rising, at the top, falling, a frame
    // after walking off a ledge), outside the band, or with nothing carried.
    struct Case {
        const char* what;
        int x;
        int steps;
        bool w;
        bool carrying;
    } refused[] = {
        {"rising", 1280 - 300, 2, true, true},   {"near the top", 1280 - 300, 21, true, true},
        {"falling", 1280 - 300, 30, true, true}, {"too close", 1280 - 200, 2, false, true},
        {"too far", 1280 - 600, 2, false, true}, {"nothing carried", 1280 - 300, 2, false, false},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Sim sim(WITH_PRINCESS);
        Knight& knight = sim.knight();
        knight.rect.x = c.x;
        // Two frames end on the half of the cycle with on_ground true, so W is first held from
        // there. The step counts in the table start after them: 2, 21 and 30 frames with W down.
        sim.step(2);
        sim.keys.w = c.w;
        sim.step(c.steps);
        if (c.w) {
            // 256 is the floor's top, row 4 times 64. Without this check a jump that had already
            // landed would be tested as if he were airborne.
            ASSERT_NE(knight.rect.bottom(), 256) << "in the air";
        }
        if (c.carrying)
            knight.carrying = kind("cat");
        EXPECT_FALSE(can_set_down(sim.level, sim.state));
        press_s(sim);
        EXPECT_TRUE(sim.state.blocks.empty());
        EXPECT_EQ((knight.carrying >= 0), c.carrying);
    }

    // A knight a frame past a ledge's end is not standing, whichever half of
    // the cycle he walked off in.
    for (int phase : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "phase " << phase);
        Sim sim("\n\n\n.x..........y\n1111\n");
        Knight& knight = sim.knight();
        sim.step(2 + phase);
        sim.keys.d = true;
        // The ledge is four tiles long and ends at 256, so the loop stops on the first frame where
        // no part of him is over it.
        while (knight.rect.left() < 4 * TILE)
            sim.step();
        knight.carrying = kind("cat");
        EXPECT_FALSE(knight_standing(sim.level, sim.state));
    }
}

TEST(GiftKey, SetDownPlacesABlockUnderTheKnightAndLiftsHim)
{
    Sim sim(WITH_PRINCESS);
    Knight& knight = sim.knight();
    knight.rect.x = 1280 - 300;
    knight.carrying = kind("dragon");
    sim.step(2);
    ASSERT_TRUE(knight.on_ground);
    press_s(sim);

    EXPECT_EQ(knight.carrying, -1);
    ASSERT_EQ(sim.state.blocks.size(), 1u);
    const Block& block = sim.state.blocks[0];
    // The block is centred under him: his centre is 980 + 48 = 1028, and half a block less gives
    // 996. Its top is at 256 - 64 = 192, and he moves up by the same 64 to y 64, so his feet meet
    // it.
    EXPECT_EQ(block.rect, PixelRect(980 + 48 - 32, 192, 64, 64));
    EXPECT_EQ(block.sprite.action(), "boxed");
    EXPECT_EQ(block.kind(), kind("dragon"));
    EXPECT_EQ(knight.rect.y, 128 - 64);
    EXPECT_TRUE(knight.on_ground);
    EXPECT_DOUBLE_EQ(knight.vy, 0.0);
    EXPECT_EQ(sim.state.delivered, kind_bit(kind("dragon")));
    EXPECT_STREQ(princess_message(sim.state), "A DRAGON!!! JUST HOW?!");

    // The knight stands on the block; the block stays where it was made.
    sim.step(30);
    EXPECT_EQ(block.rect.y, 192);
    EXPECT_EQ(knight.rect.bottom(), 192);

    // Delivering the same kind again: the set is unchanged, the answer repeats.
    sim.state.given = -1;
    knight.carrying = kind("dragon");
    while (!knight.on_ground)
        sim.step();
    // given was cleared above, so the message checked next must come from this second delivery
    // rather than the first.
    press_s(sim);
    // delivered holds one bit for a kind, so a repeat adds nothing to it, while the list of blocks
    // still grows by one.
    EXPECT_EQ(sim.state.delivered, kind_bit(kind("dragon")));
    EXPECT_STREQ(princess_message(sim.state), "A DRAGON!!! JUST HOW?!");
    EXPECT_EQ(sim.state.blocks.size(), 2u);
}

TEST(GiftKey, PicksUpTheFirstOverlappingGiftEvenInMidAir)
{
    // Two gifts under the knight's body; the upper one is earlier in the list.
    Sim sim("\n"
            "\n"
            ".ba\n"
            ".xc\n"
            "1111\n");
    Knight& knight = sim.knight();
    knight.on_ground = false;
    knight.rect.y -= 10; // off the floor, still over both rows of gifts
    press_s(sim);
    EXPECT_EQ(knight.carrying, kind("bunny"));
    ASSERT_EQ(sim.lying().size(), 2u);
    EXPECT_EQ(sim.lying()[0], "flower");
    press_s(sim);
    EXPECT_EQ(knight.carrying, kind("bunny")) << "the next press tries a set-down, refused in mid-air";
    EXPECT_EQ(sim.lying().size(), 2u);

    Sim nothing("\n.x\n111\n");
    press_s(nothing);
    EXPECT_EQ(nothing.knight().carrying, -1);
}

TEST(GiftKey, SeveralPressesInOneFrameAreHandledInTurn)
{
    // No princess: set-down anywhere. Flower at the knight's feet, bunny
    // just above his head.
    Sim sim("\n"
            ".b\n"
            "\n"
            ".xa\n"
            "1111\n");
    sim.step(2);
    Knight& knight = sim.knight();
    ASSERT_TRUE(knight.on_ground);
    press_s(sim);
    EXPECT_EQ(knight.carrying, kind("flower"));
    press_s(sim);
    EXPECT_EQ(knight.carrying, -1) << "set down in the same frame";
    EXPECT_STREQ(princess_message(sim.state), "A flower? That's nice.") << "answered even without a princess";
    // Before the set-down his top edge is at 128, where the bunny's tile ends, and touching edges
    // do not overlap. Raised by 64 he spans 64 to 192 and covers that tile.
    press_s(sim);
    EXPECT_EQ(knight.carrying, kind("bunny")) << "picked up from the raised position";
}

TEST(GiftKey, OnlyAPressOfSInTheGameStateActs)
{
    Sim sim("\n.xa\n111\n");
    // The last argument is false for a release, which must not pick up the flower even though it
    // is within his reach.
    handle_input(sim.level, sim.state, presses::S, false);
    handle_input(sim.level, sim.state, presses::S, false);
    handle_input(sim.level, sim.state, presses::OTHER, true);
    handle_input(sim.level, sim.state, presses::P, true);
    EXPECT_EQ(sim.knight().carrying, -1);
    EXPECT_EQ(sim.lying().size(), 1u);
}

TEST(GiftKey, SetDownUnderALowCeilingLiftsTheKnightIntoIt)
{
    Sim sim("\n"
            ".111\n"
            "\n"
            ".x\n"
            "11111\n");
    sim.step(2);
    Knight& knight = sim.knight();
    knight.carrying = kind("house");
    press_s(sim);
    // He starts at y 128, right under the ceiling tiles at 64 to 128. The set-down raises him one
    // block without looking for room, so his body now overlaps them.
    EXPECT_EQ(knight.rect.y, 64) << "lifted into the ceiling";
    sim.step();
    EXPECT_EQ(knight.rect.bottom(), 64) << "set on the ceiling's top by the next update";
}

TEST(EndTest, ReachesThePrincessWithinOneHundredAcrossAndTenDown)
{
    // The offsets are between top left corners. Both limits count as reached, and one pixel past
    // either fails even when the other offset is 0.
    struct Case {
        int dx, dy;
        bool reached;
    } cases[] = {{100, 10, true}, {-100, -10, true}, {101, 0, false}, {0, 11, false}, {-101, 0, false}, {0, -11, false}};
    for (const Case& c : cases) {
        Sim sim(WITH_PRINCESS);
        sim.knight().rect.x = (*sim.level.princess).x + c.dx;
        sim.knight().rect.y = (*sim.level.princess).y + c.dy;
        EXPECT_EQ(reached_princess(sim.level, sim.state), c.reached) << c.dx << "," << c.dy;
    }
    Sim alone("\n.x\n111\n");
    EXPECT_FALSE(reached_princess(alone.level, alone.state));
}

TEST(EndTest, VerdictFollowsTheDeliveredKinds)
{
    std::set<std::string> all;
    for (const GiftKind& gift : GIFTS)
        all.insert(gift.kind);
    // The rows fix the precedence: the full set wins although it contains a star, a star decides
    // even beside a dragon, and one horse or tower is enough to impress. An empty set falls
    // through to the tasteful verdict.
    struct Case {
        std::set<std::string> delivered;
        const char* message;
    } cases[] = {
        {all, "ACHIVEMENT UNLOCKED: No need to do that much."},
        {{"star", "dragon"}, "A star? Princess is speechless..."},
        {{"star"}, "A star? Princess is speechless..."},
        {{"horse"}, "The princess is impressed. And slightly confused."},
        {{"flower", "tower"}, "The princess is impressed. And slightly confused."},
        {{"flower", "bunny", "crown", "cat", "tree"}, "A tasteful selection. The princess approves."},
        {{}, "A tasteful selection. The princess approves."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(end_message(kinds_of(c.delivered)), std::string(c.message));
}

