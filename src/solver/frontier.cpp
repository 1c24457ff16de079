// SPDX-License-Identifier: MIT
// The frontier's queues, one a leg, and the back-off between legs.
#include "solver/frontier.h"

#include <algorithm>

namespace orvellin {

namespace {

// What a frame already walked weighs against a frame still to walk: below 1
// the search is greedy, and finds long routes fast.
constexpr double FRAME_WEIGHT = 0.1;
// A leg is short and searched alone, so it can afford to weigh the frames
// walked more: shorter legs, at a few times the states (0.35 was the best
// of 0.1 to 0.6 on the shipped level).
constexpr double LEG_FRAME_WEIGHT = 0.35;
// States a leg (from one set-down to the next) may expand before it gives up.
constexpr size_t LEG_STATES = 250'000;
// Ahead of every state of the leg that a set-down ends.
constexpr double SET_DOWN_FIRST = 1e6;

// What a state costs beyond its place in the list: its blocks, its key in
// the hash set (a node of key, hash and link, and a bucket), its queue entry.
size_t state_bytes(const Node& n)
{
    return n.blocks.capacity() * sizeof(BlockState) + 48 + 2 * sizeof(std::pair<double, int32_t>);
}

}  // namespace

Frontier::Frontier(bool by_legs, Estimate estimate, MemoryBudget* memory)
    : by_legs_(by_legs), estimate_(std::move(estimate)), legs_(1), memory_(memory)
{
}

void Frontier::add(Node&& n)
{
    if (best_ >= 0 && n.frames >= node(best_).frames)
        return;
    if (!seen_.insert(key_of(n)).second)
        return;
    const double h = estimate_(n);
    if (h < 0)
        return;
    // The list grows by doubling, counted before it does.
    const size_t capacity = nodes_.size() < nodes_.capacity() ? 0 : std::max<size_t>(2 * nodes_.capacity(), 1024);
    const size_t grown = capacity > nodes_.capacity() ? (capacity - nodes_.capacity()) * sizeof(Node) : 0;
    if (!memory_.grow(state_bytes(n) + grown)) {
        full_ = true;
        return;
    }
    if (capacity)
        nodes_.reserve(capacity);
    nodes_.push_back(std::move(n));
    // A little of the frames so far, so that of two ways to a place the
    // shorter wins. A set-down comes first: the leg after it may look longer
    // than the estimate of carrying the gift about (the next gift lies far),
    // and would otherwise never be reached.
    const double first = by_legs_ && nodes_.back().blocks.size() > legs_.back().blocks ? SET_DOWN_FIRST : 0;
    const double weight = by_legs_ ? LEG_FRAME_WEIGHT : FRAME_WEIGHT;
    legs_.back().open.emplace(h + weight * nodes_.back().frames - first, static_cast<int32_t>(nodes_.size() - 1));
}

int32_t Frontier::next()
{
    Leg& leg = legs_.back();
    if (leg.open.empty() || (by_legs_ && leg.expanded >= LEG_STATES)) {
        cut_ = cut_ || !leg.open.empty();
        legs_.pop_back();
        return -1;
    }
    const int32_t at = leg.open.top().second;
    leg.open.pop();
    ++leg.expanded;
    const Node& n = node(at);
    if (by_legs_ && n.blocks.size() > leg.blocks) {
        const Kinds kind = static_cast<Kinds>(1u << n.last);
        if (leg.tried & kind) {
            cut_ = true;
            return -1;
        }
        leg.tried |= kind;
        legs_.emplace_back();
        legs_.back().blocks = n.blocks.size();
    }
    return at;
}

int32_t Frontier::keep_goal(Node&& n)
{
    nodes_.push_back(std::move(n));
    return static_cast<int32_t>(nodes_.size() - 1);
}

void Frontier::route_found(Node&& n)
{
    if (best_ < 0 || n.frames < node(best_).frames) {
        nodes_.push_back(std::move(n));
        best_ = static_cast<int32_t>(nodes_.size() - 1);
    }
    // Each route found sends the search one leg further back than the last:
    // a different gift early changes a route more than a different place late.
    ++routes_;
    for (int back = 0; back < routes_ && legs_.size() > 1; ++back)
        legs_.pop_back();
}

}  // namespace orvellin
