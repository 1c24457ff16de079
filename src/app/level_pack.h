// SPDX-License-Identifier: MIT
#pragma once
// The title's list of levels, read from their files: the pack that comes
// with the game, in its index's order, then the player's own levels in the
// order of their file names.

#include "sim/level_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvellin {

constexpr const char* PACK_FOLDER = "levels";
constexpr const char* PACK_INDEX = "index.txt";
// The most of a player's own files listed: a folder of thousands would
// make a list no one reads, and each costs a read at start-up.
constexpr size_t MOST_OWN_LEVELS = 200;

// A line of the pack's index: the file, the endings its proofs reach, the
// name the list shows.
struct PackEntry {
    std::string file;
    EndingSet reachable = 0;
    std::string name;
    bool operator==(const PackEntry&) const = default;
};

// The index's lines in order, comments and blank lines left out; GameError
// naming `where` and the line when one cannot be read.
std::vector<PackEntry> read_pack_index(std::string_view text, const std::string& where);

// The pack in `pack_folder` (none when it holds no index; GameError when its
// index cannot be read), then the files in `own_folder` ("" for none, as a
// folder that is missing). A level file the loader refuses is listed with
// its one line and cannot be played; nothing else is kept from it.
LevelList read_level_list(const std::string& pack_folder, const std::string& own_folder);

}  // namespace orvellin
