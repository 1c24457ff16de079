// SPDX-License-Identifier: MIT
#pragma once
// The title's list of levels: each level's name and the endings found there,
// and for the highlighted one a small picture in the game's art and the
// fewest frames taken to each ending, as a time.

#include "draw/screen.h"
#include "draw/text.h"
#include "sim/level_list.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvellin {

constexpr const char* LEVELS_TITLE_TEXT = "Levels";
constexpr const char* NEW_ENDING_TEXT = "new!";
constexpr const char* ASSISTED_TEXT = "assisted";
constexpr const char* LEVELS_KEYS_TEXT = "W/S or arrows: choose \u00b7 Enter: play \u00b7 Esc: back";

// The fewest frames a player took to each ending found in a level.
using FoundEndings = std::map<Ending, BestRun>;

// The levels' pictures, made when first shown and kept while the game runs.
struct LevelPictures {
    std::map<const Level*, SurfacePtr> made;
};

// `found` holds one entry a listed level; `marked`, the highlighted level's
// ending found or bettered in the last run, is marked new.
void draw_level_list(Screen& screen, const Fonts& fonts, const LevelList& list, const ListPlace& place,
                     const std::vector<FoundEndings>& found, std::optional<Ending> marked, LevelPictures& pictures);

// Frames at 60 a second as m:ss.cc.
std::string run_time(long frames);

}  // namespace orvellin
