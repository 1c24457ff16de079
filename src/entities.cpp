/*
 * Moves gifts and the player one step at a time against the world's colliders. A gift only falls
 * and comes to rest on what it meets. The player reads the held keys, moves sideways, pushes gifts
 * through push_chain, and only then moves up or down, so a wall's side is not taken for a floor.
 * The on_ground left by one step decides whether the next may walk or jump.
 */
#include "entities.h"

#include "world.h"

Gift::Gift(const std::string& kind, int x, int y) : GameObject(kind, x, y, TILE, TILE)
{
    sprite.change("boxed");
    vy = 0;
}

void Gift::update(World& world)
{
    vy += GRAVITY;
    rect.set_top(rect.top() + vy);
    // The first overlapping collider decides; with vy back at 0 the rest of
    // the pass leaves any further overlap to the next step.
    for (GameObject* other : world.colliders) {
        if (other == this)
            continue;
        // Resting on something resets vy each step, so fall speed does not build up while the gift
        // stands.
        if (rect.overlaps(other->rect) && vy > 0) {
            rect.set_bottom(other->rect.top());
            vy = 0;
        }
    }
    sprite.update();
}

bool push_chain(Gift& block, int offset, const std::vector<GameObject*>& colliders, std::set<const Gift*>* visited)
{
    std::set<const Gift*> own;
    if (!visited)
        visited = &own;
    // A gift already met counts as movable, which ends the recursion when gifts overlap each other
    // in a ring.
    if (visited->count(&block))
        return true;
    visited->insert(&block);

    const PixelRect test = block.rect.moved(offset, 0);
    for (GameObject* other : colliders) {
        if (other == &block || !other->rect.overlaps(test))
            continue;
        if (auto* gift = dynamic_cast<Gift*>(other)) {
            if (!push_chain(*gift, offset, colliders, visited))
                return false;
            continue;
        }
        return false;
    }
    // Reached only when nothing in the way refused; a collider that is no gift stops the chain.
    block.rect.set_left(block.rect.left() + offset);
    return true;
}

void Player::update(World& world)
{
    const HeldKeys keys = world.held_keys();

    // on_ground here is what the last update (or a set-down since) left.
    vx = 0;
    if (keys.a) {
        vx = -WALK_SPEED;
        sprite.flip = true;
        if (on_ground)
            sprite.change("walk");
    }
    // Tested second, so D wins when both keys are held.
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

    rect.set_left(rect.left() + vx);
    // The result is not needed: a gift that could not move still overlaps, and the next loop sets
    // the player back against it.
    for (GameObject* other : world.colliders) {
        auto* gift = dynamic_cast<Gift*>(other);
        if (gift && gift->rect.overlaps(rect))
            push_chain(*gift, vx, world.colliders);
    }
    for (GameObject* other : world.colliders) {
        if (!rect.overlaps(other->rect))
            continue;
        if (vx > 0)
            rect.set_right(other->rect.left());
        else if (vx < 0)
            rect.set_left(other->rect.right());
    }

    rect.set_top(rect.top() + vy);
    // Only a landing below sets it again, so walking off an edge ends it without a jump.
    on_ground = false;
    for (GameObject* other : world.colliders) {
        if (!rect.overlaps(other->rect))
            continue;
        if (vy > 0) {
            rect.set_bottom(other->rect.top());
            vy = 0;
            on_ground = true;
        } else if (vy < 0) {
            rect.set_top(other->rect.bottom());
            vy = 0;
        }
    }

    sprite.update();
}
