// SPDX-License-Identifier: MIT
// The expansion of one search state through the game's own frame.
#include "solver/expand.h"

#include "app/key_events.h"
#include "app/keys.h"
#include "sim/entities.h"
#include "sim/rules.h"

#include <cstring>

namespace orvellin {

Expander::Expander(const World& level, int width, int height, Ending ending, MemoryBudget* memory)
    : ending_(ending), memory_(memory), world_bytes_(world_bytes(level)), height_(height)
{
    memory_.grow_or_stop(world_bytes_);
    auto start = std::make_unique<Session>(level, width, height);
    // The title screen's frame: any key starts the game and that frame
    // already steps the world.
    start->step({{}, presses_of({key_press_event(SDLK_RETURN)})});
    ++steps_;
    for (const LyingGift& gift : start->world().lying_gifts)
        lying_.push_back({gift.rect, kind_index(gift.sprite.name)});
    games_.push_back(std::move(start));

    tracked_.assign(1, {});
    for (size_t i = 0; i < lying_.size(); ++i)
        tracked_[0].ground |= uint64_t{1} << i;
    tracked_[0].delivered = kinds_of(games_[0]->world().delivered_gifts);
    root_.ground = tracked_[0].ground;
    root_ = from_world(games_[0]->world(), root_);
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
    Session& game = *games_[n.blocks.size()];
    // A kept game may have reached an end screen on its last move.
    game.state = ScreenState::game;
    World& w = game.world();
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
    restore(n);
    Session* game = games_[n.blocks.size()].get();
    std::unique_ptr<Session> grown;
    if (move.press_s && n.carrying >= 0 && can_set_down(game->world())) {
        // A set-down adds a block to the lists: it happens in a copy, which
        // becomes the game of states with one block more. Only the first
        // of a count is kept, so a count is counted once.
        if (n.blocks.size() + 1 >= counted_worlds_) {
            memory_.grow_or_stop(world_bytes_);
            counted_worlds_ = n.blocks.size() + 2;
        }
        grown = std::make_unique<Session>(*game);
        game = grown.get();
    }
    FrameInput input{move.keys, {}};
    if (move.press_s)
        input.presses = presses_of({key_press_event(SDLK_s)});
    Move done = move;
    for (int f = 0; f < move.frames; ++f) {
        const bool ended = game->step(input);
        input.presses.clear();
        ++steps_;
        if (ended) {
            if (std::strcmp(end_message(game->world().delivered_gifts), ending_message(ending_)) != 0)
                return std::nullopt;
            goal = true;
            done.frames = f + 1;
            break;
        }
    }
    Node child = from_world(game->world(), n);
    child.parent = parent;
    child.move = done;
    child.frames = n.frames + done.frames;
    keep_game(std::move(grown), child);
    if (child.carrying >= 0)
        picked_ |= static_cast<Kinds>(1u << child.carrying);
    delivered_ |= child.delivered;
    if (child.rect.top() > height_)
        return std::nullopt;  // fell out of an open level
    return child;
}

void Expander::keep_game(std::unique_ptr<Session> grown, const Node& child)
{
    // A grown game is kept when it is the first with its block count, else
    // dropped; the kept game that stepped now shows the child's gifts.
    const size_t count = child.blocks.size();
    if (grown) {
        if (games_.size() <= count) {
            games_.resize(count + 1);
            tracked_.resize(count + 1);
        }
        if (!games_[count]) {
            games_[count] = std::move(grown);
            tracked_[count] = {child.ground, child.delivered, child.last};
        }
    } else {
        tracked_[count] = {child.ground, child.delivered, child.last};
    }
}

}  // namespace orvellin
