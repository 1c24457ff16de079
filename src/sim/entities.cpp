// SPDX-License-Identifier: MIT
#include "sim/entities.h"

namespace orvellin {

Block::Block(const std::string& kind, int x, int y) : Copyable(kind, x, y, TILE, TILE)
{
    sprite.change("boxed");
    vy = 0;
}

int jump_rise()
{
    // Tops grow downwards from the level's top edge and are never negative
    // there, so each cut rounds a rising step up the screen. The jump starts
    // deeper than it could ever rise (its first speed for every rising frame)
    // so that it stays on that side of zero all the way.
    const int32_t start = PixelRect::cut_toward_zero(JUMP_SPEED * JUMP_SPEED / GRAVITY) + 1;
    int32_t top = start;
    // As Player::update: gravity first, then the move.
    for (double vy = JUMP_SPEED + GRAVITY; vy < 0; vy += GRAVITY)
        top = PixelRect::cut_toward_zero(top + vy);
    return start - top;
}

namespace {

constexpr size_t NONE = CollisionIndex::none;

// The colliders of a pass, as a plain list walked from first to last (the
// form callers with their own list use) or through the world's index. Both
// answer alike: the first overlapping entry at or after a place in the list.
struct ListColliders {
    const std::vector<GameObject*>& list;

    size_t first_overlap(const PixelRect& r, size_t from, const GameObject* skip) const
    {
        for (size_t i = from; i < list.size(); ++i)
            if (list[i] != skip && list[i]->rect.overlaps(r))
                return i;
        return NONE;
    }
    Block* block_at(size_t i) const { return list[i]->as_block(); }
    void moved(const Block&) const {}
};

struct IndexedColliders {
    World& world;

    size_t first_overlap(const PixelRect& r, size_t from, const GameObject* skip) const
    {
        return world.collision.first_overlap(world.colliders, r, from, skip, false);
    }
    size_t first_block_overlap(const PixelRect& r, size_t from) const
    {
        return world.collision.first_overlap(world.colliders, r, from, nullptr, true);
    }
    Block* block_at(size_t i) const { return world.collision.block_at(i); }
    void moved(const Block& block) const { world.collision.moved(world.colliders, block); }
};

template <class Colliders>
bool push_blocks(Block& block, int offset, const Colliders& colliders, std::set<const Block*>* visited)
{
    std::set<const Block*> own;
    if (!visited)
        visited = &own;
    if (visited->count(&block))
        return true;
    visited->insert(&block);

    // Each overlap is looked for again after a push, since the push may have
    // moved the blocks behind it in the list.
    const PixelRect test = block.rect.moved(offset, 0);
    for (size_t i = colliders.first_overlap(test, 0, &block); i != NONE;
         i = colliders.first_overlap(test, i + 1, &block)) {
        Block* pushed = colliders.block_at(i);
        if (!pushed || !push_blocks(*pushed, offset, colliders, visited))
            return false;
    }
    block.rect.set_left(block.rect.left() + offset);
    colliders.moved(block);
    return true;
}

}  // namespace

void Block::update(World& world)
{
    const PixelRect before = rect;
    vy += GRAVITY;
    rect.set_top(rect.top() + vy);
    // The first overlapping collider decides; with vy back at 0 the rest of
    // the list would change nothing.
    IndexedColliders colliders{world};
    size_t first = colliders.first_overlap(rect, 0, this);
    if (first != NONE && vy > 0) {
        rect.set_bottom(world.colliders[first]->rect.top());
        vy = 0;
    }
    if (!(rect == before))
        colliders.moved(*this);
    sprite.update();
}

bool push_chain(Block& block, int offset, const std::vector<GameObject*>& colliders, std::set<const Block*>* visited)
{
    return push_blocks(block, offset, ListColliders{colliders}, visited);
}

bool push_chain(Block& block, int offset, World& world, std::set<const Block*>* visited)
{
    return push_blocks(block, offset, IndexedColliders{world}, visited);
}

bool Player::standing(World& world) const
{
    if (on_ground)
        return true;
    return vy >= 0 && IndexedColliders{world}.first_overlap(rect.moved(0, 1), 0, nullptr) != NONE;
}

void Player::step(World& world, const HeldKeys& keys)
{
    // on_ground here is what the last update (or a set-down since) left.
    vx = 0;
    if (keys.a) {
        vx = -WALK_SPEED;
        sprite.flip = true;
        if (on_ground)
            sprite.change("walk");
    }
    if (keys.d) {
        vx = WALK_SPEED;
        sprite.flip = false;
        if (on_ground)
            sprite.change("walk");
    }
    if (!keys.a && !keys.d && on_ground)
        sprite.change("idle");
    if (keys.w && on_ground) {
        vy = JUMP_SPEED;
        on_ground = false;
        sprite.change("jump");
    }

    // Gravity before the move: a jump's first step already uses -15.2.
    vy += GRAVITY;

    IndexedColliders colliders{world};
    rect.set_left(rect.left() + vx);
    // Every block the knight overlaps, in list order, as each stands when
    // its turn comes: a push may move later ones.
    for (size_t i = colliders.first_block_overlap(rect, 0); i != NONE; i = colliders.first_block_overlap(rect, i + 1))
        push_chain(*colliders.block_at(i), vx, world);
    // Each snap moves the knight, so the next overlap is looked for from his
    // new place, further down the list.
    if (vx != 0) {
        for (size_t i = colliders.first_overlap(rect, 0, nullptr); i != NONE;
             i = colliders.first_overlap(rect, i + 1, nullptr)) {
            const PixelRect& other = world.colliders[i]->rect;
            if (vx > 0)
                rect.set_right(other.left());
            else
                rect.set_left(other.right());
        }
    }

    rect.set_top(rect.top() + vy);
    on_ground = false;
    // After the first snap vy is 0 and later overlaps change nothing.
    size_t first = vy != 0 ? colliders.first_overlap(rect, 0, nullptr) : NONE;
    if (first != NONE) {
        const PixelRect& other = world.colliders[first]->rect;
        if (vy > 0) {
            rect.set_bottom(other.top());
            vy = 0;
            on_ground = true;
        } else {
            rect.set_top(other.bottom());
            vy = 0;
        }
    }

    sprite.update();
}

}  // namespace orvellin
