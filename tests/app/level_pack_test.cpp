// SPDX-License-Identifier: MIT
// The list of levels read from its files: the pack's index, the pack and the
// player's own folder.

#include "app/level_pack.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace orvellin;

namespace {

// Checks the list of levels in two stages: read_pack_index on text alone, then read_level_list on
// real files in a scratch folder. A line the index cannot make sense of raises a GameError naming
// the file and line. A level that cannot be read stays in the list with its refusal and no level.
// The pack's entries come first in the index's order, and the player's own files follow.
constexpr EndingSet TASTEFUL = ending_bit(Ending::tasteful);

TEST(PackIndex, ReadsItsLinesInOrderAndLeavesCommentsOut)
{
    // The text mixes blank lines, a CRLF ending, leading spaces and wide gaps between the fields.
    // Two spaces inside a name are kept, while those at its end are dropped.
    const std::string text = "# The pack\n\nfirst.txt  tasteful  First gift\r\n  second.txt all,star,impressed,tasteful"
                             "   Two  stacked  \n# more\nthird.txt - Locked away\n";
    // The four endings together make EVERY_ENDING whatever their order, and a lone dash means
    // none, which is 0.
    const std::vector<PackEntry> want = {
        {"first.txt", TASTEFUL, "First gift"},
        {"second.txt", EVERY_ENDING, "Two  stacked"},
        {"third.txt", 0, "Locked away"},
    };
    EXPECT_EQ(read_pack_index(text, "index.txt"), want);
}

TEST(PackIndex, RefusesALineItCannotReadNamingIt)
{
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"../map.txt tasteful Out", "is not a file name"},
        {"sub/a.txt tasteful Down", "is not a file name"},
        {"a.txt tasteless Name", "is not a list of endings"},
        {"a.txt star,,all Name", "is not a list of endings"},
        {"a.txt tasteful", "wants a name"},
        {"a.txt tasteful A name far too long for the list to show at all", "wants a name"},
    };
    for (const auto& c : cases) {
        try {
            read_pack_index(std::string("# first\n") + c.line + "\n", "levels/index.txt");
            // Reached only when nothing was thrown. The failure is noted and the other lines are
            // still tried.
            ADD_FAILURE() << "took " << c.line;
        } catch (const GameError& refused) {
            const std::string said = refused.what();
            EXPECT_TRUE(said.starts_with("levels/index.txt: line 2: ")) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
    }
}

// A folder named after the process, so test programs running side by side do not meet. Two of
// these alive in one process would share the folder, and the second would empty the first's.
struct Scratch {
    Scratch()
        : path((std::filesystem::temp_directory_path() / ("level-pack-" + std::to_string(::getpid()))).string())
    {
        // A run that was killed may have left files under the same process number.
        std::filesystem::remove_all(path);
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    void write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(path + "/" + name).parent_path());
        // Binary mode writes the line ends just as given. The unnamed stream closes at the end of
        // the statement, so the file is complete before it is read.
        std::ofstream(path + "/" + name, std::ios::binary) << text;
    }
    std::string path;
};

const char* WALK = ".x..y\n11111\n";

TEST(LevelFiles, ListsThePackThenTheOwnLevelsAndARefusedFileWithItsLine)
{
    Scratch s;
    s.write("pack/index.txt", "walk.txt tasteful A walk\nempty.txt - Nothing\n");
    s.write("pack/walk.txt", WALK);
    s.write("pack/empty.txt", "....\n");
    s.write("own/b.txt", WALK);
    // Written after b.txt but expected before it: the own levels are listed by name.
    s.write("own/a level.txt", "1111\n");
    s.write("own/.hidden", WALK);
    // The folder and the file with a leading dot must be left out, so the list has two entries
    // from the pack and two of the player's own.
    std::filesystem::create_directories(s.path + "/own/a folder");
    const LevelList list = read_level_list(s.path + "/pack", s.path + "/own");
    // Stops the test here if the count is wrong, since the lines below index up to 3.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "A walk");
    EXPECT_EQ(list[0].reachable, TASTEFUL);
    ASSERT_NE(list[0].level, nullptr);
    // Five characters in a row, 64 units each: 320.
    EXPECT_EQ(list[0].level->width, 5 * 64);
    EXPECT_FALSE(list[0].key.empty());
    EXPECT_EQ(list[1].level, nullptr);
    EXPECT_TRUE(list[1].refusal.starts_with("empty.txt: ")) << list[1].refusal;
    EXPECT_EQ(list[2].name, "a level.txt");
    EXPECT_TRUE(list[2].own);
    EXPECT_EQ(list[2].level, nullptr) << "no knight";
    EXPECT_TRUE(list[2].refusal.starts_with("a level.txt: ")) << list[2].refusal;
    EXPECT_EQ(list[3].name, "b.txt");
    EXPECT_EQ(list[3].key, list[0].key) << "the same text is the same level in the progress";
}

TEST(LevelFiles, NoIndexIsNoPackAndAnIndexThatCannotBeReadEndsTheGame)
{
    Scratch s;
    EXPECT_TRUE(read_level_list(s.path + "/pack", "").empty());
    EXPECT_TRUE(read_level_list(s.path + "/pack", s.path + "/missing").empty());
    // A folder with the index's name exists but cannot be read as a file. That must raise an
    // error, unlike the missing index above, which only gives an empty list.
    std::filesystem::create_directories(s.path + "/pack/index.txt");
    EXPECT_THROW(read_level_list(s.path + "/pack", ""), GameError);
}

}  // namespace
