// SPDX-License-Identifier: MIT
#include "tables.h"

#include "frame_steps.h"
#include "sim/endings.h"
#include "sim/level_checks.h"
#include "sim/sizes.h"
#include "touch_controls.h"

#include <nlohmann/json.hpp>

namespace orvellin {

// Builds the tables as JSON text and wraps that text in a script. Only the tiles come in as a
// parameter; the endings, touch names and limits are read from the game's own constants. The
// script function calls the JSON one and pastes its result in as a call's argument.
std::string tables_json(const std::vector<TileKind>& tiles)
{
    // Made an array explicitly, so an empty table gives [] and not null. The letter goes in as a
    // one-character string because a bare char would be written as a number: 'A' as 65.
    nlohmann::json rows = nlohmann::json::array();
    for (const TileKind& tile : tiles)
        rows.push_back({{"letter", std::string(1, tile.letter)},
                        {"name", tile.name},
                        {"words", tile.words},
                        {"art", tile.art},
                        {"layer", layer_name(tile.layer)}});
    nlohmann::json endings = nlohmann::json::array();
    for (Ending ending : ENDINGS)
        endings.push_back(
            {{"name", ending_name(ending)}, {"earnedBy", ending_earned_by(ending)}, {"message", ending_message(ending)}});
    // A name's index here is the number TouchControls takes for that control: "left" is 0, "pause"
    // is 4.
    nlohmann::json touch = nlohmann::json::array();
    for (const char* name : TouchControls::NAMES)
        touch.push_back(name);
    // The library sorts an object's keys, so "empty" comes out first whatever the order here.
    return nlohmann::json{{"tile", TILE},
                          {"width", WIDTH},
                          {"height", HEIGHT},
                          {"mostTiles", MOST_CHECKED_TILES},
                          {"empty", std::string(1, EMPTY_TILE)},
                          {"mostSpeed", FrameSteps::MOST},
                          {"touch", touch},
                          {"tiles", rows},
                          {"endings", endings}}
        .dump();
}

// JSON is also a JavaScript expression, so it needs no quoting or parsing.
std::string tables_script(const std::vector<TileKind>& tiles)
{
    // Frozen all the way down: a page that changed a row would be playing
    // another game than the one the tables describe.
    return "// SPDX-License-Identifier: MIT\n"
           "// Written by the build from the game's C++ tables (src/sim/tiles.cpp and\n"
           "// the others): change those, not this.\n"
           "'use strict';\n"
           "(function (tables) {\n"
           "  const freeze = (value) => {\n"
           "    if (value && typeof value === 'object') Object.values(value).forEach(freeze);\n"
           "    return Object.freeze(value);\n"
           "  };\n"
           "  if (typeof module === 'object' && module.exports) module.exports = freeze(tables);\n"
           "  else globalThis.OrvellinTables = freeze(tables);\n"
           "})(\n" +
        tables_json(tiles) + "\n);\n";
}

}  // namespace orvellin
