// SPDX-License-Identifier: MIT
#include "sim/rules.h"

#include "sim/entities.h"

namespace orvellin {

namespace {

long distance(long a, long b)
{
    return a > b ? a - b : b - a;
}

void pick_up(const Level& level, State& state)
{
    Knight& knight = state.knight;
    for (size_t i = 0; i < level.gifts.size(); ++i) {
        if (state.lying[i] && level.gifts[i].rect.overlaps(knight.rect)) {
            knight.carrying = level.gifts[i].kind;
            state.lying[i] = false;
            return;
        }
    }
}

void set_down(const Level& level, State& state)
{
    Knight& knight = state.knight;
    if (!can_set_down(level, state))
        return;
    const int kind = knight.carrying;
    knight.carrying = -1;
    state.delivered |= kind_bit(kind);
    state.given = kind;

    // The block fills the lowest tile of the knight's body, centred under
    // him; no room is checked for it or for the lifted knight.
    place_block(state, kind, knight.rect.centerx() - TILE / 2, knight.rect.bottom() - TILE);
    knight.rect.set_top(knight.rect.top() - TILE);
    knight.vy = 0;
    knight.on_ground = true;
}

}  // namespace

bool can_set_down(const Level& level, const State& state)
{
    return state.knight.carrying >= 0 && set_down_refusal(level, state) == Refusal::none;
}

Refusal set_down_refusal(const Level& level, const State& state)
{
    const Knight& knight = state.knight;
    if (knight.carrying < 0)
        return Refusal::none;
    if (!knight_standing(level, state))
        return Refusal::in_the_air;
    if (level.princess) {
        const long dx = distance(knight.rect.centerx(), level.princess->centerx());
        if (dx < SET_DOWN_NEAR)
            return Refusal::too_close;
        if (dx > SET_DOWN_FAR)
            return Refusal::too_far;
    }
    return Refusal::none;
}

void handle_input(const Level& level, State& state, const Press& press, bool in_game)
{
    if (!in_game || !press.give)
        return;
    if (state.knight.carrying >= 0)
        set_down(level, state);
    else
        pick_up(level, state);
}

void update_world(const Level& level, State& state, const HeldKeys& held)
{
    Colliders colliders(level, state);
    step_knight(colliders, held);
    // Each block falls twice a frame, all of them once and then all again:
    // the game has always stepped them so, and every route keeps to it.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < state.blocks.size(); ++i)
            fall_block(colliders, i);
    if (level.princess)
        state.princess.update();
    state.camera.update(state.knight.rect);
}

bool reached_princess(const Level& level, const State& state)
{
    if (!level.princess)
        return false;
    const PixelRect& knight = state.knight.rect;
    const PixelRect& princess = *level.princess;
    return distance(knight.centerx(), princess.centerx()) <= REACH_ACROSS &&
        distance(knight.bottom(), princess.bottom()) <= REACH_FEET;
}

}  // namespace orvellin
