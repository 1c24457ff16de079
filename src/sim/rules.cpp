// SPDX-License-Identifier: MIT
#include "sim/rules.h"

#include "sim/entities.h"
#include "sim/gifts.h"

namespace orvellin {

namespace {

long distance(long a, long b)
{
    return a > b ? a - b : b - a;
}

void pick_up(World& world)
{
    Player& knight = *world.player;
    for (auto it = world.lying_gifts.begin(); it != world.lying_gifts.end(); ++it) {
        if (it->rect.overlaps(knight.rect)) {
            knight.carrying = it->sprite.name;
            world.lying_gifts.erase(it);
            return;
        }
    }
}

void set_down(World& world)
{
    Player& knight = *world.player;
    if (!can_set_down(world))
        return;
    std::string kind = *knight.carrying;
    knight.carrying.reset();
    world.delivered_gifts.insert(kind);
    const GiftKind* gift = gift_of_kind(kind);
    world.princess_message = gift ? gift->answer : "";

    // The block fills the lowest tile of the knight's body, centred under
    // him; no room is checked for it or for the lifted knight.
    world.place_block(kind, knight.rect.centerx() - TILE / 2, knight.rect.bottom() - TILE);
    knight.rect.set_top(knight.rect.top() - TILE);
    knight.vy = 0;
    knight.on_ground = true;
}

}  // namespace

bool can_set_down(World& world)
{
    return world.player->carrying && set_down_refusal(world) == Refusal::none;
}

Refusal set_down_refusal(World& world)
{
    const Player& knight = *world.player;
    if (!knight.carrying)
        return Refusal::none;
    if (!knight.standing(world))
        return Refusal::in_the_air;
    if (world.princess) {
        const long dx = distance(knight.rect.centerx(), world.princess->rect.centerx());
        if (dx < SET_DOWN_NEAR)
            return Refusal::too_close;
        if (dx > SET_DOWN_FAR)
            return Refusal::too_far;
    }
    return Refusal::none;
}

void handle_input(World& world, const Press& press, bool in_game)
{
    if (!in_game || !press.give)
        return;
    if (world.player->carrying)
        set_down(world);
    else
        pick_up(world);
}

void update_world(World& world, Camera& camera, const HeldKeys& held)
{
    world.player->step(world, held);
    for (Block* block : world.blocks)
        block->update(world);
    // Walls of one image are left out: ticking them changes nothing seen.
    // Placed blocks stay in, and take their second fall step here.
    for (GameObject* object : world.update_index.updated(world.objects))
        object->update(world);
    if (world.princess)
        world.princess->update(world);
    camera.update(world.player->rect);
}

bool reached_princess(const World& world)
{
    if (!world.princess)
        return false;
    const PixelRect& knight = world.player->rect;
    const PixelRect& princess = world.princess->rect;
    return distance(knight.centerx(), princess.centerx()) <= REACH_ACROSS &&
        distance(knight.bottom(), princess.bottom()) <= REACH_FEET;
}

}  // namespace orvellin
