// SPDX-License-Identifier: MIT
// The level loader, the camera, and the gifts lying in the level.

#include "support.h"

#include <fstream>
#include <sstream>

namespace {

// A readable digest of what a level made, in list order.
std::string describe(const Level& level)
{
    // Entries are grouped by list, not by place in the file. Every entry but the princess's ends
    // in a space, so the expected text for a level without her ends in one too.
    std::ostringstream out;
    for (const Tile& wall : level.walls)
        out << wall.sprite.name() << '@' << wall.rect.x << ',' << wall.rect.y << ' ';
    for (const LyingGift& gift : level.gifts) {
        // The number after a gift's slash is its animation delay, the second value of the timer.
        const Sprite look = lying_sprite(gift.kind, 0);
        out << look.name() << '/' << look.timer.second << '@' << gift.rect.x << ',' << gift.rect.y << ' ';
    }
    for (const Tile& moon : level.background)
        out << moon.sprite.name() << '@' << moon.rect.x << ',' << moon.rect.y << ' ';
    out << "knight@" << level.knight.x << ',' << level.knight.y << ' ';
    if (level.princess)
        out << "princess@" << level.princess->x << ',' << level.princess->y;
    return out.str();
}

struct Loaded {
    std::string what;
    int width;
    int height;
};

Loaded load(const std::string& text)
{
    const Level level = load_level_text(text, "level.txt");
    return {describe(level), level.width, level.height};
}

} // namespace

// A tile at column c, row r lands at (64c, 64r), but the knight and the princess are placed one
// row higher: in XY80x he is in column 4 of row 0 and comes out at 256,-64. Blanks at either end
// of a row are dropped, those between tiles hold their columns, and of several knights the last
// one counts.
TEST(LevelFile, ReadsTheLegendInReadingOrder)
{
    struct Case {
        const char* text;
        const char* made;
        // The width is the first row's alone, so a blank first row gives 0 though the next row
        // holds tiles. The last line end adds no row: x and three line ends make three rows, 192
        // high.
        int width;
        int height;
    } cases[] = {
        {"12345679\nx", "wall_brick@0,0 wall_top@64,0 wall_left_top@128,0 wall_right_top@192,0 wall_full@256,0 "
                        "wall_right@320,0 wall_left@384,0 wall_empty@448,0 knight@0,0 ",
         512, 128},
        {"abcdefghij\nx", "flower/30@0,0 bunny/25@64,0 crown/20@128,0 cat/25@192,0 horse/26@256,0 tree/40@320,0 "
                          "house/15@384,0 tower/30@448,0 dragon/28@512,0 star/12@576,0 knight@0,0 ",
         640, 128},
        {"  1\nx", "wall_brick@0,0 knight@0,0 ", 64, 128},
        {"1  1\nx", "wall_brick@0,0 wall_brick@192,0 knight@0,0 ", 256, 128},
        {"XY80x", "knight@256,-64 ", 320, 64},
        {"x..x\n.x", "knight@64,0 ", 256, 128},
        {".k\nxy", "moon@64,0 knight@0,0 princess@64,0", 128, 128},
        {"\n1x", "wall_brick@0,64 knight@64,0 ", 0, 128},
        {"1\n111\nx", "wall_brick@0,0 wall_brick@0,64 wall_brick@64,64 wall_brick@128,64 knight@0,64 ", 64, 192},
        {"x\n\n\n", "knight@0,-64 ", 64, 192},
        {"\t x \t\r\n", "knight@0,-64 ", 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Loaded level = load(c.text);
        EXPECT_EQ(level.what, c.made);
        EXPECT_EQ(level.width, c.width);
        EXPECT_EQ(level.height, c.height);
    }
}

// CR LF must count as one line end; taken as two it would add blank rows and push the later tiles
// down.
TEST(LevelFile, LineEndsOfEveryKindGiveTheSameLevel)
{
    Loaded reference = load("1111\n1x.1\n1111");
    for (const char* text : {"1111\n1x.1\n1111\n", "1111\r\n1x.1\r\n1111", "1111\r\n1x.1\r\n1111\r\n",
                             "1111\r1x.1\r1111", "1111\r1x.1\r1111\r"}) {
        Loaded level = load(text);
        EXPECT_EQ(level.what, reference.what);
        EXPECT_EQ(level.height, reference.height);
        EXPECT_EQ(level.width, reference.width);
    }
}

TEST(LevelFile, SizeComesFromTheFirstLineAndTheLineCount)
{
    std::string text;
    // Row 5 is all knights because a level without one is refused. 40 columns of 64 make 2560, and
    // 12 rows make 768.
    for (int row = 0; row < 12; ++row)
        text += std::string(40, row == 5 ? 'x' : '.') + "\n";
    Loaded level = load(text);
    EXPECT_EQ(level.width, 2560);
    EXPECT_EQ(level.height, 768);
}

TEST(LevelFile, OddBytesAreEmptySpaceAndNeverHarm)
{
    struct Case {
        // The literals are split before 1x because a hex or octal escape would otherwise take the
        // 1 as another digit. The NUL case passes its length, since a plain C string would end at
        // that byte.
        std::string text;
        const char* made;
        int width;
    } cases[] = {
        {"\xEF\xBB\xBF" "1x", "wall_brick@0,0 knight@64,-64 ", 128},           // byte-order mark
        {"\xC3\xA9" "1x", "wall_brick@64,0 knight@128,-64 ", 192},             // one column per UTF-8 character
        {std::string("\0" "1x", 3), "wall_brick@64,0 knight@128,-64 ", 192},  // NUL
        {"\x01\x1b" "1x\x7f", "wall_brick@128,0 knight@192,-64 ", 320},        // control characters
        {"\xFF\xFE" "1x", "wall_brick@128,0 knight@192,-64 ", 256},            // not UTF-8 at all
        {"\x80\x80" "1x", "wall_brick@0,0 knight@64,-64 ", 128},               // stray continuation bytes
    };
    for (const Case& c : cases) {
        Loaded level = load(c.text);
        EXPECT_EQ(level.what, c.made);
        EXPECT_EQ(level.width, c.width);
    }
}

TEST(LevelFile, HugeLevelsLoadWithinTheCoordinateRange)
{
    // A line of two million tiles and ten thousand rows.
    std::string text = "x" + std::string(2'000'000, '.') + "1\n";
    // Each of these rows adds a wall in column 0. The first line's 1 lies in column 2,000,001,
    // past the limit of 1,048,576 columns, and is dropped, which leaves 10,000 walls.
    for (int row = 0; row < 10'000; ++row)
        text += "1\n";
    const Level level = load_level_text(text, "huge.txt");
    EXPECT_EQ(level.width, (1 << 20) * 64) << "columns beyond a million tiles are dropped";
    EXPECT_EQ(level.height, 10'001 * 64);
    EXPECT_EQ(level.walls.size(), 10'000u);
}

// A lone line end is not an empty file: it makes a blank row and is refused for its missing knight
// instead.
TEST(LevelFile, RefusesFilesItCannotPlay)
{
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"1111\n1..1\n1111\n", "no knight"},
        {"\n", "no knight"},
    };
    for (const Case& c : cases) {
        try {
            load_level_text(c.text, "/some/dir/map.txt");
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const GameError& e) {
            EXPECT_NE(std::string(e.what()).find("/some/dir/map.txt"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(load_level("/nonexistent/map.txt"), GameError);
}

// The expected values follow from a view of 960 by 640. In a level 1280 wide a target at 700 gives
// 700 - 480 = 220, while one at 1200 would give 720 and is held at 1280 - 960 = 320. A level no
// larger than the view keeps the camera at 0.
TEST(Camera, CentresTheTargetInsideTheLevel)
{
    struct Case {
        int level_w, level_h, centre_x, centre_y, camera_x, camera_y;
    } cases[] = {
        {1280, 640, 100, 300, 0, 0},    {1280, 640, 700, 300, 220, 0},  {1280, 640, 1200, 300, 320, 0},
        {1280, 640, 5000, 300, 320, 0}, {640, 1280, 600, 200, 0, 0},    {640, 1280, 600, 700, 0, 380},
        {640, 1280, 600, 1270, 0, 640}, {960, 640, 2000, 2000, 0, 0},   {300, 200, 900, 900, 0, 0},
        {0, 0, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        Camera camera(c.level_w, c.level_h);
        camera.update(PixelRect(c.centre_x - 48, c.centre_y - 64, 96, 128));
        EXPECT_EQ(camera.x, c.camera_x) << c.level_w << "x" << c.level_h << " at " << c.centre_x;
        EXPECT_EQ(camera.y, c.camera_y) << c.level_w << "x" << c.level_h << " at " << c.centre_y;
    }
}

TEST(LyingGifts, AnimateOnEveryFrameThatEndsInTheGameScreen)
{
    Session s("ah\nx", "level.txt");
    auto gift = [&s](int i) { return lying_sprite(s.level().gifts[static_cast<size_t>(i)].kind, s.state().gift_ticks); };
    // The title's frames leave them still; the key that starts the game
    // starts them too, in the same frame.
    for (int frame = 0; frame < 5; ++frame)
        s.step({});
    EXPECT_EQ(gift(0).timer.first, 0);
    std::vector<int> flower_frames;
    // Frame 1 carries the RETURN that starts the game and is already the first tick, so an entry's
    // index is its tick less one: entry 29 is tick 30, where the flower changes image, and entry
    // 59 is tick 60, where it returns to the first.
    for (int frame = 1; frame <= 61; ++frame) {
        Presses presses;
        if (frame == 1)
            presses.push_back(presses::RETURN);
        s.step({{}, presses});
        flower_frames.push_back(gift(0).frame);
        EXPECT_EQ(gift(1).frame, 0) << "a tower has one image";
    }
    // Delay 30: the first image for frames 1-29, the second for 30-59.
    EXPECT_EQ(flower_frames[28], 0);
    EXPECT_EQ(flower_frames[29], 1);
    EXPECT_EQ(flower_frames[58], 1);
    EXPECT_EQ(flower_frames[59], 0);
    EXPECT_EQ(gift(1).timer.first, 1) << "the tower's counter still runs: 61 ticks, delay 30";
}
