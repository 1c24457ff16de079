// SPDX-License-Identifier: MIT
#pragma once
// The level as the knight alone can walk it, without gifts or blocks: which
// half-tile cells he reaches, and from every cell the frames to each gift, to
// the set-down band beside the princess and to her. The search's estimate of
// what is left to walk reads these fields instead of guessing straight lines
// through walls.

#include "sim/rules.h"
#include "sim/sizes.h"
#include "sim/world.h"
#include "solver/expand.h"
#include "solver/memory.h"

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvellin {

// The princess as the search aims at her: her centre and her feet.
struct Her {
    int x = 0;
    int feet = 0;
};

// The grain of the map: a cell's centre stands for every place in it.
constexpr int CELL = TILE / 2;
// A quarter tile inside the near edge of the set-down band: blocks set down
// there become a stair to her.
constexpr int BAND_INNER = SET_DOWN_NEAR + TILE / 4;
// Feet within half a cell of hers count as level with her: a cell's centre
// stands that far from its edge, and so from feet within reach of hers.
constexpr int FEET_TOLERANCE = CELL / 2;
static_assert(FEET_TOLERANCE >= REACH_FEET, "a cell with feet in reach of hers must count as at her");

// Pixels from the knight's centre and feet to the band's inner edge on the
// nearer side, at her feet's height.
double band_distance(const Her& her, int x, int feet);

// Set-downs a stair to her needs: the lowest rise from a floor under the
// band up to her feet, less a jump, a tile a block.
int blocks_estimate(const Level& level, const Her& her);

class LevelMap {
public:
    // Walks the knight from the expander's root with every hold of the keys
    // and no S, until the walk, the time or the memory runs out; fields
    // that would pass the memory cap throw MemoryCapReached.
    LevelMap(Expander& expand, const Her& her, std::chrono::steady_clock::time_point deadline,
             MemoryBudget* memory = nullptr);

    // Frames from the knight's cell to a field's goal; where the walk never
    // came, or the field has no way, `straight` pixels at walking speed.
    double frames_to(const std::vector<float>& field, int x, int feet, double straight) const;
    const std::vector<float>& to_gift(size_t gift) const { return to_gift_[gift]; }
    // The band where the knight's feet are no higher than hers (`anywhere`
    // false), or all of it.
    const std::vector<float>& to_band(bool anywhere) const { return band_[anywhere].field; }
    const std::vector<float>& to_her() const { return to_her_; }
    // Frames from picking the gift up to setting it down.
    double gift_to_band(size_t gift, bool anywhere) const { return band_[anywhere].from_gift[gift]; }
    // Frames of one fetch and set-down, on average over the gifts.
    double cycle(bool anywhere) const { return band_[anywhere].cycle; }

private:
    // The knight's cell: his centre and feet in cells.
    static uint64_t cell_of(int x, int feet);
    int32_t cell_id(const Node& n);
    void walk(Expander& expand, std::chrono::steady_clock::time_point deadline, MemoryBudget* memory);
    std::vector<std::pair<int, int>> cell_centres() const;
    void measure(const std::vector<Lying>& lying, const Her& her);
    void measure_cycle(const std::vector<Lying>& lying, const Her& her, bool anywhere);
    // Frames to the nearest goal cell from every cell, each goal starting at
    // its `start_cost` (or 0 when empty).
    std::vector<float> field_to(const std::vector<char>& goal, const std::vector<float>& start_cost) const;

    // The cells, their links and the fields, as held for the whole run.
    MemoryShare memory_;
    std::unordered_map<uint64_t, int32_t> cells_;
    // into_[c]: the cells one move leads from into c, and the move's frames.
    std::vector<std::vector<std::pair<int32_t, float>>> into_;
    std::vector<std::vector<float>> to_gift_;
    struct Band {
        std::vector<float> field;
        std::vector<double> from_gift;
        double cycle = 0;
    };
    Band band_[2];
    std::vector<float> to_her_;
};

}  // namespace orvellin
