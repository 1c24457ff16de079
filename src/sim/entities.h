// SPDX-License-Identifier: MIT
#pragma once
// The level's furniture (walls, the princess, placed gift blocks) and the
// knight, with the motion rules that make them fall, collide and push.

#include "sim/objects.h"
#include "sim/world.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvellin {

// Per frame: speeds in px/frame, gravity in px/frame/frame.
constexpr double GRAVITY = 0.8;
constexpr int WALK_SPEED = 5;
constexpr double JUMP_SPEED = -16;

// How high a jump from standing ground lifts the knight, in whole pixels as
// his rectangle moves. Computed from the speeds above by the knight's own
// step, so that whatever reads it follows them.
int jump_rise();

// The knight and the princess stand in rectangles of one size.
constexpr int KNIGHT_WIDTH = 96;
constexpr int KNIGHT_HEIGHT = 128;

class Wall final : public Copyable<Wall> {
public:
    Wall(int x, int y, const std::string& name = "wall_brick") : Copyable(name, x, y, TILE, TILE) {}
};

class Princess final : public Copyable<Princess> {
public:
    Princess(int x, int y) : Copyable("princess", x, y, KNIGHT_WIDTH, KNIGHT_HEIGHT) {}
};

// A delivered gift: a solid 64 x 64 block that falls, stacks and is pushed.
// Its sprite's name is the gift's kind.
class Block final : public Copyable<Block> {
public:
    Block(const std::string& kind, int x, int y);
    // One fall step. A block is in two updated lists, so it takes two of
    // these every frame.
    void update(World& world) override;
    bool animation_only() const override { return false; }
    Block* as_block() override { return this; }

    double vy = 0;
};

class Player final : public Copyable<Player> {
public:
    Player(int x, int y) : Copyable("knight", x, y, KNIGHT_WIDTH, KNIGHT_HEIGHT) {}
    // One frame of walking, jumping and falling with the keys held then.
    // The knight is in no updated list: the world's step moves him first.
    void step(World& world, const HeldKeys& keys);
    // Standing, whatever the standing cycle says: on_ground is true only after
    // every second step of a knight at rest, since gravity needs two steps to
    // move him the pixel that lands him again. Resting means a collider lies
    // right under his feet and he is not rising.
    bool standing(World& world) const;

    int vx = 0;
    double vy = 0;
    bool on_ground = false;
    std::optional<std::string> carrying;
};

// Moves `block` sideways by `offset` after moving every block in its way;
// false when a wall stops it (blocks that already moved stay moved). The
// visited set ends the recursion: a block met again counts as free.
bool push_chain(Block& block, int offset, const std::vector<GameObject*>& colliders,
                std::set<const Block*>* visited = nullptr);
// The same through the world's collider index.
bool push_chain(Block& block, int offset, World& world, std::set<const Block*>* visited = nullptr);

}  // namespace orvellin
