// SPDX-License-Identifier: MIT
// Finding the first collider by place answers exactly what walking the
// walls and then the blocks answers, however the walls lie and wherever the
// blocks move.

#include "support.h"

#include "sim/colliders.h"

#include <random>

namespace {

size_t walk_list(const Level& level, const State& state, const PixelRect& r, size_t from, size_t skip,
                 bool blocks_only)
{
    const size_t walls = level.walls.size();
    for (size_t i = from; i < walls + state.blocks.size(); ++i) {
        if (i == skip || (blocks_only && i < walls))
            continue;
        if (collider_rect(level, state, i).overlaps(r))
            return i;
    }
    return NO_COLLIDER;
}

struct Layout {
    const char* what;
    int walls;
    int spread;  // walls lie within this many pixels of the origin
    bool on_tiles;
};

} // namespace

TEST(Colliders, FoundByPlaceAsByWalking)
{
    const Layout layouts[] = {
        {"a dense level of tiles", 400, 1600, true},
        {"walls off the tile grid, overlapping", 300, 900, false},
        {"a sparse level far wider than the walls", 60, 40'000'000, true},
        {"no walls", 0, 100, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        std::mt19937 rng(7);
        auto coord = [&](int spread) {
            int v = std::uniform_int_distribution<int>(-spread / 4, spread)(rng);
            return layout.on_tiles ? v / TILE * TILE : v;
        };
        Level level;
        for (int i = 0; i < layout.walls; ++i)
            level.walls.push_back({PixelRect(coord(layout.spread), coord(layout.spread), TILE, TILE),
                                   Sprite("wall_brick")});
        index_walls(level);
        State state;
        for (int round = 0; round < 300; ++round) {
            if (round % 3 == 0 && state.blocks.size() < 60)
                place_block(state, 0, coord(layout.spread), coord(layout.spread));
            // A frame's colliders, found by place once the blocks are many.
            Colliders frame(level, state);
            if (!state.blocks.empty()) {
                // A block moves a little (falling, pushed) or far (out of the
                // level), and the frame's colliders are told.
                const size_t moved = rng() % state.blocks.size();
                Block& gift = state.blocks[moved];
                if (rng() % 10 == 0) {
                    gift.rect.x = (1 << 29) * (static_cast<int>(rng() % 3) - 1);
                    gift.rect.y = (1 << 29) - static_cast<int>(rng() % 1000);
                } else {
                    gift.rect.x += static_cast<int>(rng() % 11) - 5;
                    gift.rect.y += static_cast<int>(rng() % 70) - 3;
                }
                frame.moved(moved);
            }
            const size_t colliders = level.walls.size() + state.blocks.size();
            for (int q = 0; q < 40; ++q) {
                // Mostly body-sized, now and then wider than many cells.
                int most = q % 10 == 9 ? 1 << 24 : 200;
                int w = std::uniform_int_distribution<int>(0, most)(rng);
                int h = std::uniform_int_distribution<int>(0, most)(rng);
                PixelRect r(coord(layout.spread), coord(layout.spread), w, h);
                if (q % 8 == 0 && !state.blocks.empty())
                    r = state.blocks[rng() % state.blocks.size()].rect.moved(5, 1);
                size_t from = rng() % (colliders + 1);
                const size_t skip = rng() % (colliders + 1);  // now and then none
                bool blocks_only = q % 3 == 0;
                const size_t walked = walk_list(level, state, r, from, skip, blocks_only);
                ASSERT_EQ(first_overlap(level, state, r, from, skip, blocks_only), walked)
                    << "round " << round << " query " << r.x << "," << r.y << " " << r.w << "x" << r.h;
                ASSERT_EQ(frame.first_overlap(r, from, skip, blocks_only), walked)
                    << "with " << state.blocks.size() << " blocks, round " << round << " query " << r.x << ","
                    << r.y << " " << r.w << "x" << r.h;
            }
        }
    }
}
