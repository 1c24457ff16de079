// SPDX-License-Identifier: MIT
#include "sim/entities.h"

#include <algorithm>

namespace orvellin {

int jump_rise()
{
    // Tops grow downwards from the level's top edge and are never negative
    // there, so each cut rounds a rising step up the screen. The jump starts
    // deeper than it could ever rise (its first speed for every rising frame)
    // so that it stays on that side of zero all the way.
    const int32_t start = PixelRect::cut_toward_zero(JUMP_SPEED * JUMP_SPEED / GRAVITY) + 1;
    int32_t top = start;
    // As the knight's step: gravity first, then the move.
    for (double vy = JUMP_SPEED + GRAVITY; vy < 0; vy += GRAVITY)
        top = PixelRect::cut_toward_zero(top + vy);
    return start - top;
}

namespace {

bool push_blocks(Colliders& colliders, size_t index, int offset, std::vector<size_t>& visited)
{
    if (std::find(visited.begin(), visited.end(), index) != visited.end())
        return true;
    visited.push_back(index);

    State& state = colliders.state;
    const size_t walls = colliders.level.walls.size();
    const size_t self = walls + index;
    // Each overlap is looked for again after a push, since the push may have
    // moved the blocks behind it in the list.
    const PixelRect test = state.blocks[index].rect.moved(offset, 0);
    for (size_t i = colliders.first_overlap(test, 0, self); i != NO_COLLIDER;
         i = colliders.first_overlap(test, i + 1, self)) {
        if (i < walls || !push_blocks(colliders, i - walls, offset, visited))
            return false;
    }
    PixelRect& rect = state.blocks[index].rect;
    rect.set_left(rect.left() + offset);
    colliders.moved(index);
    return true;
}

}  // namespace

bool push_chain(const Level& level, State& state, size_t index, int offset, std::vector<size_t>* visited)
{
    Colliders colliders(level, state);
    std::vector<size_t> own;
    return push_blocks(colliders, index, offset, visited ? *visited : own);
}

void fall_block(Colliders& colliders, size_t index)
{
    Block& block = colliders.state.blocks[index];
    const PixelRect before = block.rect;
    block.vy += GRAVITY;
    block.rect.set_top(block.rect.top() + block.vy);
    // The first overlapping collider decides; with vy back at 0 the rest of
    // the list would change nothing.
    const size_t first = colliders.first_overlap(block.rect, 0, colliders.level.walls.size() + index);
    if (first != NO_COLLIDER && block.vy > 0) {
        block.rect.set_bottom(colliders.rect(first).top());
        block.vy = 0;
    }
    if (!(block.rect == before))
        colliders.moved(index);
    block.sprite.update();
}

void fall_block(const Level& level, State& state, size_t index)
{
    Colliders colliders(level, state);
    fall_block(colliders, index);
}

bool knight_standing(const Level& level, const State& state)
{
    const Knight& knight = state.knight;
    if (knight.on_ground)
        return true;
    return knight.vy >= 0 && first_overlap(level, state, knight.rect.moved(0, 1), 0) != NO_COLLIDER;
}

void step_knight(Colliders& colliders, const HeldKeys& keys)
{
    Knight& knight = colliders.state.knight;
    Sprite& sprite = knight.sprite;
    // on_ground here is what the last step (or a set-down since) left.
    knight.vx = 0;
    if (keys.a) {
        knight.vx = -WALK_SPEED;
        sprite.flip = true;
        if (knight.on_ground)
            sprite.change("walk");
    }
    if (keys.d) {
        knight.vx = WALK_SPEED;
        sprite.flip = false;
        if (knight.on_ground)
            sprite.change("walk");
    }
    if (!keys.a && !keys.d && knight.on_ground)
        sprite.change("idle");
    if (keys.w && knight.on_ground) {
        knight.vy = JUMP_SPEED;
        knight.on_ground = false;
        sprite.change("jump");
    }

    // Gravity before the move: a jump's first step already uses -15.2.
    knight.vy += GRAVITY;

    const size_t walls = colliders.level.walls.size();
    PixelRect& rect = knight.rect;
    rect.set_left(rect.left() + knight.vx);
    // Every block the knight overlaps, in list order, as each stands when
    // its turn comes: a push may move later ones.
    for (size_t i = colliders.first_overlap(rect, walls, NO_COLLIDER, true); i != NO_COLLIDER;
         i = colliders.first_overlap(rect, i + 1, NO_COLLIDER, true)) {
        std::vector<size_t> visited;
        push_blocks(colliders, i - walls, knight.vx, visited);
    }
    // Each snap moves the knight, so the next overlap is looked for from his
    // new place, further down the list.
    if (knight.vx != 0) {
        for (size_t i = colliders.first_overlap(rect, 0); i != NO_COLLIDER; i = colliders.first_overlap(rect, i + 1)) {
            const PixelRect& other = colliders.rect(i);
            if (knight.vx > 0)
                rect.set_right(other.left());
            else
                rect.set_left(other.right());
        }
    }

    rect.set_top(rect.top() + knight.vy);
    knight.on_ground = false;
    // After the first snap vy is 0 and later overlaps change nothing.
    const size_t first = knight.vy != 0 ? colliders.first_overlap(rect, 0) : NO_COLLIDER;
    if (first != NO_COLLIDER) {
        const PixelRect& other = colliders.rect(first);
        if (knight.vy > 0) {
            rect.set_bottom(other.top());
            knight.vy = 0;
            knight.on_ground = true;
        } else {
            rect.set_top(other.bottom());
            knight.vy = 0;
        }
    }

    sprite.update();
}

void step_knight(const Level& level, State& state, const HeldKeys& keys)
{
    Colliders colliders(level, state);
    step_knight(colliders, keys);
}

}  // namespace orvellin
