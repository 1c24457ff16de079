// SPDX-License-Identifier: MIT
#pragma once
// The states still to expand, cheapest estimate first, kept in one queue a
// set-down (a leg): the first state with a block more that comes to the top
// is kept, and the search goes on from it alone, so that later legs, which
// look longer than the estimate said, do not send it back over every earlier
// one. A leg that finds nothing within its share gives up, and the leg
// before it tries its next set-down of a kind it has not tried yet. Here too
// the anytime back-off: each route found sends the search a leg further back.

#include "solver/memory.h"
#include "solver/node.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orvellin {

// Set-downs beyond which a route is searched leg by leg. A few set-downs are
// searched as one: the whole route stays in view and comes out shorter.
// Many would swamp it.
constexpr int LEG_SET_DOWNS = 4;

class Frontier {
public:
    // The estimate of what is left to walk, in frames; below 0 for a state
    // that cannot reach the ending.
    using Estimate = std::function<double(const Node&)>;

    // Leg by leg, a route found is only the best so far: the search goes
    // back and tries other gifts in earlier legs, keeping the shortest
    // route, until the time or the states run out.
    // What it keeps is counted against `memory` (none: no cap).
    Frontier(bool by_legs, Estimate estimate, MemoryBudget* memory = nullptr);

    // Queues a state not seen before that the estimate keeps, and that
    // beats the best route so far; drops it, and is full(), where keeping
    // it would pass the memory cap.
    void add(Node&& n);
    bool full() const { return full_; }
    // The next state to expand; -1 for none this turn (a leg ran out, or a
    // set-down of a kind tried before came up); check empty() after it.
    int32_t next();
    bool empty() const { return legs_.empty(); }

    // Keeps the state that ended on the wanted screen; its index.
    int32_t keep_goal(Node&& n);
    // Leg by leg: keeps the route if it is the shortest yet, and backs off.
    void route_found(Node&& n);
    // The shortest route found leg by leg, or -1.
    int32_t best() const { return best_; }

    bool by_legs() const { return by_legs_; }
    const Node& node(int32_t i) const { return nodes_[static_cast<size_t>(i)]; }
    const std::vector<Node>& nodes() const { return nodes_; }
    size_t size() const { return nodes_.size(); }
    // Distinct states met.
    size_t seen() const { return seen_.size(); }
    // Whether a leg gave up with states left, or a set-down was passed over
    // for a kind its leg had tried: then an empty frontier proves nothing.
    bool cut() const { return cut_; }

private:
    using Entry = std::pair<double, int32_t>;
    struct Leg {
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        size_t blocks = 0;
        size_t expanded = 0;
        Kinds tried = 0;  // kinds a set-down of this leg delivered
    };

    bool by_legs_;
    Estimate estimate_;
    std::vector<Node> nodes_;
    std::unordered_set<uint64_t> seen_;
    std::vector<Leg> legs_;
    int32_t best_ = -1;
    int routes_ = 0;
    bool cut_ = false;
    MemoryShare memory_;
    bool full_ = false;
};

}  // namespace orvellin
