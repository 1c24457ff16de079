// SPDX-License-Identifier: MIT
// The collider index answers exactly what walking the list answers, however
// the walls lie and wherever the blocks move.

#include "support.h"

#include <random>

namespace {

size_t walk_list(const std::vector<GameObject*>& colliders, const PixelRect& r, size_t from, const GameObject* skip,
                 bool blocks_only)
{
    for (size_t i = from; i < colliders.size(); ++i) {
        if (colliders[i] == skip || (blocks_only && !dynamic_cast<Block*>(colliders[i])))
            continue;
        if (colliders[i]->rect.overlaps(r))
            return i;
    }
    return CollisionIndex::none;
}

struct Layout {
    const char* what;
    int walls;
    int spread;  // walls lie within this many pixels of the origin
    bool on_tiles;
};

} // namespace

TEST(CollisionIndex, AnswersAsTheListDoes)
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
        World world;
        for (int i = 0; i < layout.walls; ++i) {
            Wall* wall = world.make<Wall>(coord(layout.spread), coord(layout.spread));
            world.objects.push_back(wall);
            world.colliders.push_back(wall);
        }
        std::vector<Block*> gifts;
        for (int round = 0; round < 300; ++round) {
            if (round % 3 == 0 && gifts.size() < 60) {
                Block* gift = world.make<Block>("flower", coord(layout.spread), coord(layout.spread));
                gifts.push_back(gift);
                world.blocks.push_back(gift);
                world.colliders.push_back(gift);
            }
            if (!gifts.empty()) {
                // A block moves a little (falling, pushed) or far (out of the
                // level), and the index is told.
                Block* gift = gifts[rng() % gifts.size()];
                if (rng() % 10 == 0) {
                    gift->rect.x = (1 << 29) * (static_cast<int>(rng() % 3) - 1);
                    gift->rect.y = (1 << 29) - static_cast<int>(rng() % 1000);
                } else {
                    gift->rect.x += static_cast<int>(rng() % 11) - 5;
                    gift->rect.y += static_cast<int>(rng() % 70) - 3;
                }
                world.collision.moved(world.colliders, *gift);
            }
            for (int q = 0; q < 40; ++q) {
                // Mostly body-sized, now and then wider than many cells.
                int most = q % 10 == 9 ? 1 << 24 : 200;
                int w = std::uniform_int_distribution<int>(0, most)(rng);
                int h = std::uniform_int_distribution<int>(0, most)(rng);
                PixelRect r(coord(layout.spread), coord(layout.spread), w, h);
                if (q % 8 == 0 && !gifts.empty())
                    r = gifts[rng() % gifts.size()]->rect.moved(5, 1);
                size_t from = world.colliders.empty() ? 0 : rng() % (world.colliders.size() + 1);
                const GameObject* skip = gifts.empty() ? nullptr : gifts[rng() % gifts.size()];
                bool blocks_only = q % 3 == 0;
                ASSERT_EQ(world.collision.first_overlap(world.colliders, r, from, skip, blocks_only),
                          walk_list(world.colliders, r, from, skip, blocks_only))
                    << "round " << round << " query " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            }
        }
    }
}

TEST(CollisionIndex, FollowsAListThatWasBuiltAgain)
{
    World world;
    Wall a(0, 0), b(640, 0);
    world.colliders = {&a};
    PixelRect probe(600, 10, 100, 10);
    EXPECT_EQ(world.collision.first_overlap(world.colliders, probe, 0, nullptr, false), CollisionIndex::none);
    world.colliders = {&b};
    EXPECT_EQ(world.collision.first_overlap(world.colliders, probe, 0, nullptr, false), 0u)
        << "a list of the same length with another wall is indexed anew";
    world.colliders.clear();
    EXPECT_EQ(world.collision.first_overlap(world.colliders, probe, 0, nullptr, false), CollisionIndex::none);
}
