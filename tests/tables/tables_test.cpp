// SPDX-License-Identifier: MIT
// The browser's script of the game's tables follows the C++ tables: a row
// added to the tile table is a row of the script, with every field.

#include "sim/endings.h"
#include "tables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iterator>

using namespace orvellin;

namespace {

// The object the script hands the page: the line between its "})(" and ");".
nlohmann::json handed_over(const std::string& script)
{
    const std::string open = "})(\n";
    const size_t from = script.find(open);
    const size_t to = script.rfind("\n);");
    if (from == std::string::npos || to == std::string::npos || to < from)
        return nullptr;
    return nlohmann::json::parse(script.substr(from + open.size(), to - from - open.size()));
}

TEST(TablesScript, FollowsTheTileTable)
{
    std::vector<TileKind> more = tile_table();
    more.push_back({'z', "lantern", "a lantern", "lantern_idle_1", TileLayer::background});
    for (const std::vector<TileKind>& table : {tile_table(), more}) {
        SCOPED_TRACE(table.size());
        const nlohmann::json tables = handed_over(tables_script(table));
        ASSERT_TRUE(tables.is_object());
        ASSERT_EQ(tables["tiles"].size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            const nlohmann::json& row = tables["tiles"][i];
            EXPECT_EQ(row["letter"], std::string(1, table[i].letter));
            EXPECT_EQ(row["name"], table[i].name);
            EXPECT_EQ(row["words"], table[i].words);
            EXPECT_EQ(row["art"], table[i].art);
            EXPECT_EQ(row["layer"], layer_name(table[i].layer));
        }
        ASSERT_EQ(tables["endings"].size(), std::size(ENDINGS));
        for (size_t i = 0; i < std::size(ENDINGS); ++i)
            EXPECT_EQ(tables["endings"][i]["message"], ending_message(ENDINGS[i]));
    }
}

// A letter is one tile's, and the loader's look-up finds that row; every
// other byte is empty space.
TEST(TileTable, EachLetterOnce)
{
    std::string letters;
    for (const TileKind& tile : tile_table()) {
        EXPECT_EQ(letters.find(tile.letter), std::string::npos) << tile.letter;
        EXPECT_NE(tile.letter, EMPTY_TILE);
        EXPECT_EQ(tile_of_letter(tile.letter), &tile);
        letters += tile.letter;
    }
    for (int c = 0; c < 256; ++c) {
        if (letters.find(static_cast<char>(c)) == std::string::npos) {
            EXPECT_EQ(tile_of_letter(static_cast<char>(c)), nullptr) << c;
        }
    }
}

}  // namespace
