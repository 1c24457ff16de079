// SPDX-License-Identifier: MIT
#include "sim/world.h"

#include <array>
#include <cstring>
#include <vector>

namespace orvellin {

// Builds, resets, hashes and searches the values that make up a game. start_state leaves the world
// to put_back, the same step a restart takes, so a new game and a restarted one begin with the
// same world. Delivered gifts become blocks at the end of the state's list, and the overlap
// searches number the walls first and the blocks after them, so the lowest id settles which
// collider counts.
const char* state_name(ScreenState state)
{
    switch (state) {
    case ScreenState::start: return "start";
    case ScreenState::game: return "game";
    case ScreenState::pause: return "pause";
    case ScreenState::end: return "end";
    case ScreenState::levels: return "levels";
    }
    return "?";
}

int Block::kind() const
{
    return gift_index(sprite.name());
}

int next_speed(int speed)
{
    constexpr int count = static_cast<int>(std::size(SPEEDS));
    // Finds the speed's place and steps on by one, wrapping at the end: 70 gives 50, and 50 gives
    // 100. A speed that is not in SPEEDS falls through to the first.
    for (int i = 0; i < count; ++i)
        if (SPEEDS[i] == speed)
            return SPEEDS[(i + 1) % count];
    return SPEEDS[0];
}

State start_state(const Level& level)
{
    State state;
    put_back(level, state);
    return state;
}

// Every field set here belongs to the world. A new world field in State needs a line here too, or
// a restart would keep its old value.
void put_back(const Level& level, State& state)
{
    state.knight = Knight{};
    state.knight.rect = level.knight;
    state.blocks.clear();
    // Sized from the level, so that each flag matches the gift at the same place in level.gifts.
    state.lying.assign(level.gifts.size(), true);
    state.gift_ticks = 0;
    state.princess = Sprite("princess");
    state.delivered = 0;
    state.given = -1;
    state.camera = Camera(level.width, level.height);
}

Sprite lying_sprite(int kind, long ticks)
{
    // Looked up once: every lying gift in view is drawn from one each frame.
    static const std::array<Sprite, KIND_COUNT> idle = [] {
        // Sprite has no default constructor, so the array cannot be made empty and filled later;
        // the sprites are gathered in a vector first.
        std::vector<Sprite> made;
        for (const GiftKind& gift : GIFTS)
            made.emplace_back(gift.kind);
        return std::array<Sprite, KIND_COUNT>{made[0], made[1], made[2], made[3], made[4],
                                              made[5], made[6], made[7], made[8], made[9]};
    }();
    static_assert(KIND_COUNT == 10, "a sprite for each kind above");
    const GiftKind& gift = GIFTS[static_cast<size_t>(kind)];
    Sprite sprite = idle[static_cast<size_t>(kind)];
    // The whole animation state follows from the tick count, so no lying gift needs a sprite of
    // its own. With a delay of 8 and 4 images, tick 35 gives a counter of 3 and image 35 / 8 % 4 =
    // 0.
    sprite.timer = {static_cast<int>(ticks % gift.delay), gift.delay};
    sprite.frame = static_cast<int>(ticks / gift.delay % gift.images);
    return sprite;
}

const char* princess_message(const State& state)
{
    return state.given < 0 ? "" : GIFTS[static_cast<size_t>(state.given)].answer;
}

Block& place_block(State& state, int kind, int x, int y)
{
    Block block{PixelRect(x, y, TILE, TILE), 0, Sprite(GIFTS[static_cast<size_t>(kind)].kind)};
    block.sprite.change("boxed");
    state.blocks.push_back(block);
    // The reference holds only until the list of blocks next grows or is cleared.
    return state.blocks.back();
}

namespace {

uint64_t fold_in(uint64_t h, uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}

uint64_t bits_of(double v)
{
    // The browser's library has no std::bit_cast.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

uint64_t rect_bits(const PixelRect& r)
{
    // Each int passes through uint32_t first, because a negative one widened directly would fill
    // the upper bits with ones and blot out the other fields.
    return (uint64_t{static_cast<uint32_t>(r.x)} << 32 | static_cast<uint32_t>(r.y)) ^
        (uint64_t{static_cast<uint32_t>(r.w)} << 48) ^ (uint64_t{static_cast<uint32_t>(r.h)} << 16);
}

uint64_t sprite_bits(const Sprite& s)
{
    // The fields sit at bits 0, 16, 24, 44 and 63, so they stay apart only while the frame is
    // below 256 and the tick counter below 2^20.
    return static_cast<uint64_t>(s.animation()) | static_cast<uint64_t>(s.frame) << 16 |
        static_cast<uint64_t>(static_cast<uint32_t>(s.timer.first)) << 24 |
        static_cast<uint64_t>(static_cast<uint32_t>(s.timer.second)) << 44 | static_cast<uint64_t>(s.flip) << 63;
}

}  // namespace

uint64_t hash_of(const State& s)
{
    const Knight& k = s.knight;
    uint64_t h = fold_in(0, rect_bits(k.rect));
    // Adding 1 turns the -1 of empty hands into 0, so the value has no sign bits to spread into.
    h = fold_in(h, static_cast<uint64_t>(static_cast<uint32_t>(k.vx)) | static_cast<uint64_t>(k.on_ground) << 32 |
                   static_cast<uint64_t>(static_cast<uint32_t>(k.carrying + 1)) << 40);
    h = fold_in(h, bits_of(k.vy));
    h = fold_in(h, sprite_bits(k.sprite));
    // Blocks are folded in list order, so the same blocks placed in another order hash
    // differently, just as they compare unequal.
    for (const Block& b : s.blocks) {
        h = fold_in(h, rect_bits(b.rect));
        h = fold_in(h, bits_of(b.vy));
        h = fold_in(h, sprite_bits(b.sprite));
    }
    uint64_t word = 0;
    for (size_t i = 0; i < s.lying.size(); ++i) {
        word |= static_cast<uint64_t>(s.lying[i]) << (i % 64);
        // Flags are packed 64 to a word, and a word is folded when it is full or the flags run
        // out: 70 gifts give two words, at i = 63 and i = 69.
        if (i % 64 == 63 || i + 1 == s.lying.size()) {
            h = fold_in(h, word);
            word = 0;
        }
    }
    // The count tells apart lists whose words match: three cleared flags and four both pack to 0.
    h = fold_in(h, static_cast<uint64_t>(s.lying.size()));
    h = fold_in(h, static_cast<uint64_t>(s.gift_ticks));
    h = fold_in(h, sprite_bits(s.princess));
    h = fold_in(h, s.delivered | static_cast<uint64_t>(static_cast<uint32_t>(s.given + 1)) << 16);
    h = fold_in(h, rect_bits(PixelRect(s.camera.x, s.camera.y, s.camera.width, s.camera.height)));
    h = fold_in(h, static_cast<uint64_t>(s.screen) | static_cast<uint64_t>(s.controls.choice) << 8 |
                   static_cast<uint64_t>(s.controls.music_on) << 16 | static_cast<uint64_t>(s.run) << 17);
    return fold_in(h, static_cast<uint64_t>(s.end_frames));
}

size_t first_wall_overlap(const Level& level, const PixelRect& r, size_t from, size_t skip)
{
    size_t best = NO_COLLIDER;
    if (from < level.walls.size())
        level.wall_grid.visit(r, [&](uint32_t id) {
            // Keeps the lowest matching id, so the result does not depend on the order in which
            // the grid visits the walls.
            if (id >= from && id < best && id != skip && level.walls[id].rect.overlaps(r))
                best = id;
        });
    return best;
}

size_t first_overlap(const Level& level, const State& state, const PixelRect& r, size_t from, size_t skip,
                     bool blocks_only)
{
    // Block ids start at this count, so a wall that matches comes before any block. With 10 walls,
    // a search from 12 tries no wall and starts at block 2.
    const size_t walls = level.walls.size();
    if (!blocks_only)
        if (size_t wall = first_wall_overlap(level, r, from, skip); wall != NO_COLLIDER)
            return wall;
    // Blocks are few (one a set-down): walked in order, the first wins.
    for (size_t i = from > walls ? from - walls : 0; i < state.blocks.size(); ++i)
        if (walls + i != skip && state.blocks[i].rect.overlaps(r))
            return walls + i;
    return NO_COLLIDER;
}

// The id must name an existing wall or block; NO_COLLIDER has to be ruled out first. A block's
// reference holds only until the list of blocks changes.
const PixelRect& collider_rect(const Level& level, const State& state, size_t id)
{
    const size_t walls = level.walls.size();
    return id < walls ? level.walls[id].rect : state.blocks[id - walls].rect;
}

}  // namespace orvellin
