// SPDX-License-Identifier: MIT
// The expansion of one search state through the game's own frame.
#include "solver/expand.h"

#include "sim/frame.h"
#include "sim/rules.h"

namespace orvellin {

namespace {

// The presses the search makes, as the keyboard makes them: Enter leaves
// the title, S takes and gives.
constexpr Press ENTER{.key = true, .choose = true};
constexpr Press S{.key = true, .give = true, .menu_down = true};

}  // namespace

Node pack(const State& s)
{
    Node n;
    const Knight& k = s.knight;
    n.rect = k.rect;
    n.vy = k.vy;
    n.vx = k.vx;
    n.on_ground = k.on_ground;
    n.carrying = static_cast<int8_t>(k.carrying);
    n.last = static_cast<int8_t>(s.given);
    n.delivered = s.delivered;
    n.blocks.reserve(s.blocks.size());
    for (const Block& b : s.blocks)
        n.blocks.push_back({b.rect.x, b.rect.y, b.vy});
    n.ground = 0;
    for (size_t i = 0; i < s.lying.size() && i < MOST_LYING; ++i)
        if (s.lying[i])
            n.ground |= uint64_t{1} << i;
    return n;
}

void unpack(const Node& n, State& s)
{
    Knight& k = s.knight;
    k.rect = n.rect;
    k.vy = n.vy;
    k.vx = n.vx;
    k.on_ground = n.on_ground;
    k.carrying = n.carrying;
    s.given = n.last;
    s.delivered = n.delivered;
    // A block's kind moves nothing: blocks the state lacks are the first kind.
    if (s.blocks.size() > n.blocks.size())
        s.blocks.erase(s.blocks.begin() + static_cast<std::ptrdiff_t>(n.blocks.size()), s.blocks.end());
    while (s.blocks.size() < n.blocks.size())
        place_block(s, 0, 0, 0);
    for (size_t i = 0; i < n.blocks.size(); ++i) {
        s.blocks[i].rect.x = n.blocks[i].x;
        s.blocks[i].rect.y = n.blocks[i].y;
        s.blocks[i].vy = n.blocks[i].vy;
    }
    for (size_t i = 0; i < s.lying.size() && i < MOST_LYING; ++i)
        s.lying[i] = (n.ground >> i) & 1;
    // A state may have reached an end screen on its last move.
    s.screen = ScreenState::game;
}

Expander::Expander(const Level& level, Ending ending, MemoryBudget* memory)
    : level_(level), ending_(ending), memory_(memory), state_(start_state(level))
{
    memory_.grow_or_stop(state_bytes(state_));
    // The title screen's frame: any key starts the game and that frame
    // already steps the world.
    orvellin::step(level_, state_, {{}, {ENTER}});
    ++steps_;
    root_ = pack(state_);
}

const State& Expander::restore(const Node& n)
{
    unpack(n, state_);
    return state_;
}

std::optional<Node> Expander::step(const Node& n, const Move& move, int32_t parent, bool& goal)
{
    goal = false;
    restore(n);
    FrameInput input{move.keys, {}};
    if (move.press_s)
        input.presses = {S};
    Move done = move;
    for (int f = 0; f < move.frames; ++f) {
        const bool ended = orvellin::step(level_, state_, input);
        input.presses.clear();
        ++steps_;
        if (ended) {
            if (ending_of(state_.delivered) != ending_)
                return std::nullopt;
            goal = true;
            done.frames = f + 1;
            break;
        }
    }
    Node child = pack(state_);
    child.parent = parent;
    child.move = done;
    child.frames = n.frames + done.frames;
    if (child.carrying >= 0)
        picked_ |= kind_bit(child.carrying);
    delivered_ |= child.delivered;
    if (child.rect.top() > level_.height)
        return std::nullopt;  // fell out of an open level
    return child;
}

}  // namespace orvellin
