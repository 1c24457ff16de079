// SPDX-License-Identifier: MIT
// Sprites and the rectangle beneath them.

#include "support.h"

#include <cstring>

TEST(PixelRect, CutsTowardZeroAndOverlapsOnlyWithArea)
{
    // Dropping the fraction moves a negative value up, not down: -10 + 0.8 = -9.2 is stored as -9
    // and -25.2 as -25, where rounding down would give -10 and -26.
    struct Cut {
        double value;
        int32_t stored;
    } cuts[] = {{448 + 0.8, 448}, {448 + 1.6, 449}, {448 - 15.2, 432}, {-10 + 0.8, -9}, {-10 - 15.2, -25}};
    for (const Cut& c : cuts) {
        PixelRect r(0, 0, 64, 64);
        r.set_top(c.value);
        EXPECT_EQ(r.y, c.stored) << c.value;
    }

    // Sharing an edge is not an overlap: a second square at 64 misses the first, while at 63 it
    // shares one column or row of pixels. A rectangle with no width or no height does not overlap
    // even when it lies inside the other.
    struct Pair {
        PixelRect a, b;
        bool overlap;
    } pairs[] = {
        {{0, 0, 64, 64}, {64, 0, 64, 64}, false},  {{0, 0, 64, 64}, {63, 0, 64, 64}, true},
        {{0, 0, 64, 64}, {0, 64, 64, 64}, false},  {{0, 0, 64, 64}, {0, 63, 64, 64}, true},
        {{0, 0, 64, 64}, {10, 10, 0, 20}, false},  {{0, 0, 64, 64}, {10, 10, 20, 0}, false},
        {{0, 0, 64, 64}, {-10, -10, 100, 100}, true},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(p.a.overlaps(p.b), p.overlap);
        EXPECT_EQ(p.b.overlaps(p.a), p.overlap) << "symmetric";
    }
}

TEST(PixelRect, EdgesCentresAndMoves)
{
    PixelRect r(10, 20, 96, 128);
    EXPECT_EQ(r.right(), 106);
    EXPECT_EQ(r.bottom(), 148);
    EXPECT_EQ(r.centerx(), 58);
    EXPECT_EQ(r.centery(), 84);
    r.set_bottom(512);
    EXPECT_EQ(r, PixelRect(10, 384, 96, 128));
    r.set_right(200);
    EXPECT_EQ(r.x, 104);

    PixelRect block(96, 448, 64, 64);
    EXPECT_EQ(block.moved(5, 0), PixelRect(101, 448, 64, 64));
    EXPECT_EQ(block.x, 96);

    // Beyond the integer range the coordinate stops; nothing is undefined.
    r.set_top(1e300);
    EXPECT_GT(r.y, 1 << 29);
    // bottom() adds the height to y, so y has to stop far enough below the integer limit for the
    // sum not to wrap.
    EXPECT_GT(r.bottom(), r.y);
    r.set_top(-1e300);
    EXPECT_LT(r.y, -(1 << 29));
}

TEST(Sprite, AdvancesEveryDelayTicksAndWraps)
{
    Sprite flower("flower"); // two images
    for (int call = 1; call <= 16; ++call) {
        flower.update();
        // The delay is 8 and the counter returns to 0 on the eighth call, so frame 1 shows from
        // call 8 to 15 and call 16 wraps to frame 0.
        int expected_frame = call < 8 ? 0 : call < 16 ? 1 : 0;
        EXPECT_EQ(flower.frame, expected_frame) << call;
        EXPECT_EQ(flower.timer.first, call % 8) << call;
    }

    Sprite princess("princess");
    int changes = 0;
    for (int tick = 1; tick <= 40; ++tick) {
        int before = princess.frame;
        princess.update();
        changes += princess.frame != before;
    }
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(princess.frame, 0) << "five images at delay 8 are a cycle of 40 ticks";

    Sprite tower("tower");
    for (int tick = 1; tick <= 9; ++tick)
        tower.update();
    EXPECT_EQ(tower.frame, 0);
    EXPECT_EQ(tower.timer.first, 1);

    struct Delay {
        int delay;
        int first_advance;
    } delays[] = {{30, 30}, {1, 1}};
    for (const Delay& d : delays) {
        Sprite s("star");
        s.timer.second = d.delay;
        int call = 0;
        // This relies on the star having more than one image; with a single one the frame would
        // stay 0 and the loop would not end.
        while (s.frame == 0)
            s.update(), ++call;
        EXPECT_EQ(call, d.first_advance);
    }
}

TEST(Sprite, ChangeKeepsTheTickCounter)
{
    Sprite knight("knight");
    for (int i = 0; i < 5; ++i)
        knight.update();
    knight.change("idle");
    EXPECT_EQ(knight.timer.first, 5);
    knight.change("walk");
    EXPECT_EQ(knight.frame, 0);
    EXPECT_EQ(knight.timer.first, 5);
    // The counter still stands at 5, so two updates bring it to 7 and the third to 8, the delay.
    knight.update();
    knight.update();
    EXPECT_EQ(knight.frame, 0);
    knight.update();
    EXPECT_EQ(knight.frame, 1) << "the third update after the change reaches the delay";
    knight.change("walk");
    EXPECT_EQ(knight.frame, 1) << "changing to the action shown changes nothing";
}
