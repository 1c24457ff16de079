// SPDX-License-Identifier: MIT
// The expansion of one search state through the game's own frame.
#include "solver/expand.h"

#include "app/key_events.h"
#include "app/keys.h"
#include "sim/entities.h"
#include "sim/frame.h"
#include "sim/rules.h"
#include "sim/world_copy.h"

#include <cstring>

namespace orvellin {

Expander::Expander(const World& level, int width, int height, Ending ending, MemoryBudget* memory)
    : ending_(ending), memory_(memory), world_bytes_(world_bytes(level)), camera_(width, height), height_(height)
{
    memory_.grow_or_stop(world_bytes_);
    auto start = copy_world(level);
    start->held_keys = [this] { return keys_; };
    // The title screen's frame: any key starts the game and that frame
    // already steps the world.
    ScreenState state = ScreenState::start;
    bool run = true;
    step_frame(*start, camera_, state, run, 0, presses_of({key_press_event(SDLK_RETURN)}));
    ++steps_;
    for (const LyingGift& gift : start->lying_gifts)
        lying_.push_back({gift.rect, kind_index(gift.sprite.name)});
    worlds_.push_back(std::move(start));

    tracked_.assign(1, {});
    for (size_t i = 0; i < lying_.size(); ++i)
        tracked_[0].ground |= uint64_t{1} << i;
    tracked_[0].delivered = kinds_of(worlds_[0]->delivered_gifts);
    root_.ground = tracked_[0].ground;
    root_ = from_world(*worlds_[0], root_);
}

Node Expander::from_world(const World& w, const Node& parent) const
{
    Node n;
    const Player& p = *w.player;
    n.rect = p.rect;
    n.vy = p.vy;
    n.vx = p.vx;
    n.on_ground = p.on_ground;
    n.carrying = static_cast<int8_t>(p.carrying ? kind_index(*p.carrying) : -1);
    n.delivered = kinds_of(w.delivered_gifts);
    n.last = parent.last;
    n.blocks.reserve(w.blocks.size());
    for (const Block* g : w.blocks)
        n.blocks.push_back({g->rect.x, g->rect.y, g->vy});
    if (w.blocks.size() > parent.blocks.size())
        n.last = static_cast<int8_t>(kind_index(w.blocks.back()->sprite.name));
    // Which of the level's gifts still lie: the list keeps its order.
    n.ground = 0;
    size_t j = 0;
    for (size_t i = 0; i < lying_.size() && j < w.lying_gifts.size(); ++i) {
        if (!(parent.ground & (uint64_t{1} << i)))
            continue;
        if (w.lying_gifts[j].rect == lying_[i].rect && kind_index(w.lying_gifts[j].sprite.name) == lying_[i].kind) {
            n.ground |= uint64_t{1} << i;
            ++j;
        }
    }
    return n;
}

void Expander::sync_tracked(World& w, Tracked& t, const Node& n)
{
    if (t.ground != n.ground) {
        w.lying_gifts.clear();
        for (size_t i = 0; i < lying_.size(); ++i)
            if (n.ground & (uint64_t{1} << i)) {
                LyingGift gift{lying_[i].rect, Sprite(GIFTS[static_cast<size_t>(lying_[i].kind)].kind)};
                w.lying_gifts.push_back(std::move(gift));
            }
        t.ground = n.ground;
    }
    if (t.delivered != n.delivered) {
        w.delivered_gifts = kind_names(n.delivered);
        t.delivered = n.delivered;
    }
    if (t.last != n.last) {
        w.princess_message = n.last < 0 ? "" : GIFTS[static_cast<size_t>(n.last)].answer;
        t.last = n.last;
    }
}

World& Expander::restore(const Node& n)
{
    World& w = *worlds_[n.blocks.size()];
    Player& p = *w.player;
    p.rect = n.rect;
    p.vy = n.vy;
    p.vx = n.vx;
    p.on_ground = n.on_ground;
    if (n.carrying < 0)
        p.carrying.reset();
    else if (!p.carrying || *p.carrying != GIFTS[static_cast<size_t>(n.carrying)].kind)
        p.carrying = GIFTS[static_cast<size_t>(n.carrying)].kind;
    for (size_t i = 0; i < n.blocks.size(); ++i) {
        Block& g = *w.blocks[i];
        g.vy = n.blocks[i].vy;
        if (g.rect.x != n.blocks[i].x || g.rect.y != n.blocks[i].y) {
            g.rect.x = n.blocks[i].x;
            g.rect.y = n.blocks[i].y;
            w.collision.moved(w.colliders, g);
        }
    }
    sync_tracked(w, tracked_[n.blocks.size()], n);
    return w;
}

std::optional<Node> Expander::step(const Node& n, const Move& move, int32_t parent, bool& goal)
{
    goal = false;
    World* w = &restore(n);
    std::unique_ptr<World> grown;
    if (move.press_s && n.carrying >= 0 && can_set_down(*w)) {
        // A set-down adds a block to the lists: it happens in a copy, which
        // becomes the world of states with one block more. Only the first
        // of a count is kept, so a count is counted once.
        if (n.blocks.size() + 1 >= counted_worlds_) {
            memory_.grow_or_stop(world_bytes_);
            counted_worlds_ = n.blocks.size() + 2;
        }
        grown = copy_world(*w);
        w = grown.get();
    }
    keys_ = move.keys;
    ScreenState state = ScreenState::game;
    bool run = true;
    const Presses none;
    const Presses s_key = presses_of({key_press_event(SDLK_s)});
    Move done = move;
    for (int f = 0; f < move.frames; ++f) {
        const bool ended = step_frame(*w, camera_, state, run, 0, f == 0 && move.press_s ? s_key : none);
        ++steps_;
        if (ended) {
            if (std::strcmp(end_message(w->delivered_gifts), ending_message(ending_)) != 0)
                return std::nullopt;
            goal = true;
            done.frames = f + 1;
            break;
        }
    }
    Node child = from_world(*w, n);
    child.parent = parent;
    child.move = done;
    child.frames = n.frames + done.frames;
    keep_world(std::move(grown), child);
    if (child.carrying >= 0)
        picked_ |= static_cast<Kinds>(1u << child.carrying);
    delivered_ |= child.delivered;
    if (child.rect.top() > height_)
        return std::nullopt;  // fell out of an open level
    return child;
}

void Expander::keep_world(std::unique_ptr<World> grown, const Node& child)
{
    // A grown world is kept when it is the first with its block count, else
    // dropped; the kept world that stepped now shows the child's gifts.
    const size_t count = child.blocks.size();
    if (grown) {
        if (worlds_.size() <= count) {
            worlds_.resize(count + 1);
            tracked_.resize(count + 1);
        }
        if (!worlds_[count]) {
            worlds_[count] = std::move(grown);
            tracked_[count] = {child.ground, child.delivered, child.last};
        }
    } else {
        tracked_[count] = {child.ground, child.delivered, child.last};
    }
}

}  // namespace orvellin
