// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path REPO = ORVELLIN_SOURCE_DIR;
const fs::path SPRITES = REPO / "data" / "sprites";
const fs::path SOURCES = REPO / "tools" / "art" / "sources";
constexpr int SCALE = 4;

// A decoded image as plain RGBA bytes, whatever format the PNG was stored in.
struct Rgba {
    int w = 0, h = 0;
    bool has_alpha = false;
    std::vector<std::uint8_t> px;  // r, g, b, a per pixel
    const std::uint8_t* at(int x, int y) const { return &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4]; }
    std::uint32_t word(int x, int y) const {
        const auto* p = at(x, y);
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    }
};

Rgba load(const fs::path& file) {
    Rgba out;
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return out;
    }
    out.has_alpha = SDL_ISPIXELFORMAT_ALPHA(raw->format->format);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        ADD_FAILURE() << file << ": " << SDL_GetError();
        return out;
    }
    out.w = s->w;
    out.h = s->h;
    out.px.resize(std::size_t(s->w) * std::size_t(s->h) * 4);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch);
        std::copy(row, row + std::size_t(s->w) * 4, out.px.begin() + std::ptrdiff_t(y) * s->w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

// Every file the game loads or ships, by the size it must have.
struct Group {
    int w, h;
    std::vector<std::string> names;
};

const std::vector<Group>& groups() {
    static const std::vector<Group> table = {
        {960, 640, {"game_window", "sky"}},
        // the badge over the knight's head: a frame round a gift drawn at half size
        {48, 56, {"carry_here", "carry_not_here"}},
        {96, 128, {"knight_idle_1", "knight_walk_1", "knight_walk_2", "knight_jump_1", "princess_idle_1",
                   "princess_idle_2", "princess_idle_3", "princess_idle_4", "princess_idle_5"}},
        {64, 64, {"game_corner_image",
                  "flower_idle_1", "flower_idle_2", "flower_boxed", "bunny_idle_1", "bunny_idle_2", "bunny_boxed",
                  "cat_idle_1", "cat_idle_2", "cat_boxed", "crown_idle_1", "crown_idle_2", "crown_idle_3",
                  "crown_idle_4", "crown_boxed", "tree_idle_1", "tree_idle_2", "tree_boxed", "horse_idle_1",
                  "horse_idle_2", "horse_idle_3", "horse_boxed", "house_idle_1", "house_idle_2", "house_boxed",
                  "tower_idle_1", "tower_boxed", "dragon_idle_1", "dragon_idle_2", "dragon_idle_3",
                  "dragon_boxed", "star_idle_1", "star_idle_2", "star_idle_3", "star_idle_4", "star_idle_5",
                  "star_idle_6", "star_idle_7", "star_boxed",
                  "wall_brick", "wall_n", "wall_nw", "wall_ne", "wall_all", "wall_e", "wall_w", "wall_full",
                  // shipped, never opened by the game
                  "flower_idle", "flower_potted", "tower_1", "tower_2", "tower_top"}},
        {480, 320, {"game_thumpnail"}},
        // the sky behind the level's moon tile, drawn larger than its tile
        {320, 192, {"moon_idle"}},
    };
    return table;
}

std::vector<std::string> all_names() {
    std::vector<std::string> names;
    for (const auto& g : groups())
        for (const auto& n : g.names) names.push_back(n + ".png");
    return names;
}

std::set<std::string> pngs_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") names.insert(e.path().filename().string());
    return names;
}

// Runs make_sprites on a source directory into a fresh directory; returns its exit status.
int make_sprites(const fs::path& sources, const fs::path& out) {
    const std::string command = std::string("\"") + MAKE_SPRITES + "\" \"" + sources.string() + "\" \"" +
                                out.string() + "\" > \"" + (out.parent_path() / "make_sprites.log").string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    return status;
}

fs::path fresh_dir(const std::string& tag) {
    static int count = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("orvellin_art_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(count++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(Sprites, EveryFileIsThereWithItsSizeAndAlpha) {
    for (const auto& g : groups())
        for (const auto& name : g.names) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(fs::exists(SPRITES / (name + ".png")));
            const Rgba img = load(SPRITES / (name + ".png"));
            EXPECT_EQ(img.w, g.w);
            EXPECT_EQ(img.h, g.h);
            EXPECT_TRUE(img.has_alpha) << "stored without an alpha channel";
        }
    const auto names = all_names();
    EXPECT_EQ(pngs_in(SPRITES), std::set<std::string>(names.begin(), names.end()))
        << "data/sprites holds files that are not in the table, or lacks some";
}

TEST(Sprites, ToolRedrawsEveryCommittedImageExactly) {
    const fs::path work = fresh_dir("redraw");
    const fs::path out = work / "sprites";
    ASSERT_EQ(make_sprites(SOURCES, out), 0);
    const auto committed = pngs_in(SPRITES);
    EXPECT_EQ(pngs_in(out), committed) << "the sources draw other files than data/sprites holds";
    for (const auto& name : committed) {
        SCOPED_TRACE(name);
        const Rgba want = load(SPRITES / name), got = load(out / name);
        ASSERT_EQ(got.w, want.w);
        ASSERT_EQ(got.h, want.h);
        EXPECT_TRUE(got.px == want.px) << "differs from the committed file: run the `sprites` target";
    }
    fs::remove_all(work);
}

// Runs make_sprites --icon for the image `image` of `sources`; returns its exit status.
int make_icons(const fs::path& sources, const std::string& image, const fs::path& out) {
    const std::string command = std::string("\"") + MAKE_SPRITES + "\" --icon " + image + " orvellin \"" +
                                sources.string() + "\" \"" + out.string() + "\" > \"" +
                                (out.parent_path() / "make_icons.log").string() + "\" 2>&1";
    return std::system(command.c_str());
}

// The desktop icons are the window icon at other scales: every logical pixel one square
// block of its colour, no smoothing, so each size matches the committed 64 px icon.
TEST(Icons, EverySizeIsTheWindowIconScaledByWholePixels) {
    const fs::path work = fresh_dir("icons");
    ASSERT_EQ(make_icons(SOURCES, "game_corner_image", work / "icons"), 0);
    const Rgba window_icon = load(SPRITES / "game_corner_image.png");
    ASSERT_EQ(window_icon.w, 64);
    const int logical = 64 / SCALE;
    for (int size : {32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string px = std::to_string(size);
        const Rgba icon = load(work / "icons" / "hicolor" / (px + "x" + px) / "apps" / "orvellin.png");
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        EXPECT_TRUE(icon.has_alpha);
        const int block = size / logical;
        int differ = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differ += icon.word(x, y) != window_icon.word(x / block * SCALE, y / block * SCALE);
        EXPECT_EQ(differ, 0) << "pixels that are not the window icon's";
    }
    fs::remove_all(work);
}

TEST(Icons, OnlyASquareImageThatScalesToEverySizeMakesIcons) {
    struct Case {
        const char* what;
        const char* art;
        int status;
    };
    const Case cases[] = {
        {"no such image", "image other 16 16\n", 1},
        {"a template is no image", "template a 16 16\n", 1},
        {"not square", "image a 16 8\n", 1},
        {"48 is no multiple of 5", "image a 5 5\n", 1},
        {"8 x 8 scales to every size", "image a 8 8\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path work = fresh_dir("icon_case");
        fs::create_directories(work / "src");
        std::ofstream(work / "src" / "palette.txt") << "o outline #2a1b57\n";
        std::ofstream(work / "src" / "a.art") << c.art;
        EXPECT_EQ(make_icons(work / "src", "a", work / "out") != 0, c.status != 0);
        EXPECT_EQ(fs::exists(work / "out" / "hicolor" / "256x256" / "apps" / "orvellin.png"), c.status == 0);
        fs::remove_all(work);
    }
}

// Colours of the palette file, as RGBA words with full alpha.
std::set<std::uint32_t> palette_colours() {
    std::ifstream in(SOURCES / "palette.txt");
    std::set<std::uint32_t> colours;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, name, hex;
        if (!(words >> key >> name >> hex) || key[0] == '#') continue;
        colours.insert(std::uint32_t(std::stoul(hex.substr(1), nullptr, 16)) << 8 | 0xff);
    }
    return colours;
}

TEST(Sprites, PaletteIsSmallAndHasNoBlack) {
    const auto colours = palette_colours();
    EXPECT_GE(colours.size(), 8u);
    EXPECT_LE(colours.size(), 32u);
    // Pure black is what shows where nothing is drawn: the tests that look for holes in
    // the picture count it, so no image may use it.
    EXPECT_EQ(colours.count(0x000000ffu), 0u);
}

TEST(Sprites, EveryPixelIsOnTheGridAndInThePalette) {
    const auto colours = palette_colours();
    ASSERT_FALSE(colours.empty());
    for (const auto& name : all_names()) {
        SCOPED_TRACE(name);
        const Rgba img = load(SPRITES / name);
        ASSERT_EQ(img.w % SCALE, 0);
        ASSERT_EQ(img.h % SCALE, 0);
        int off_palette = 0, off_grid = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const std::uint32_t c = img.word(x, y);
                if ((c & 0xff) != 0 && !colours.count(c)) ++off_palette;
                if ((c & 0xff) == 0 && c != 0) ++off_palette;  // clear pixels carry no stray colour
                if (c != img.word(x - x % SCALE, y - y % SCALE)) ++off_grid;
            }
        EXPECT_EQ(off_palette, 0) << "pixels outside the palette or half transparent";
        EXPECT_EQ(off_grid, 0) << "pixels that break the 4 x 4 logical grid";
    }
}

// The frame overlay: the view must stay open, the band solid, and the text panels plain and
// dark where the game writes white text (two lines of a 31 px font at y 538 and 578).
TEST(Frame, ViewIsClearBandIsSolidPanelsAreDarkAndPlain) {
    const Rgba f = load(SPRITES / "game_window.png");
    ASSERT_EQ(f.w, 960);
    ASSERT_EQ(f.h, 640);
    auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(f.at(x, y)) ? 1 : 0;
        return n;
    };
    const auto opaque = [](const std::uint8_t* p) { return p[3] != 0; };
    EXPECT_EQ(count(24, 24, 936, 516, opaque), 0) << "the play view is covered";
    EXPECT_LT(count(0, 0, 960, 520, opaque), 960 * 520 / 16) << "the border is too heavy for a thin frame";
    EXPECT_EQ(count(0, 524, 960, 640, [](const std::uint8_t* p) { return p[3] != 255; }), 0)
        << "the bottom band has holes";

    struct Panel {
        const char* what;
        int x0, x1;
    };
    for (const Panel& panel : {Panel{"inventory", 32, 312}, Panel{"princess", 348, 936}}) {
        SCOPED_TRACE(panel.what);
        const std::uint32_t ground = f.word(panel.x0, 538);
        EXPECT_EQ(count(panel.x0, 538, panel.x1, 609, [&](const std::uint8_t* p) {
                      return (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]) != ground;
                  }),
                  0)
            << "the text area is not one plain colour";
        const auto* p = f.at(panel.x0, 538);
        const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        EXPECT_LT(luma, 40.0) << "too light for white text";
    }
}

// The knight's body is his whole 96 x 128 rectangle: he stands on a ledge, pushes a block
// and takes a gift wherever that rectangle touches them. His drawing must fill it sideways,
// or he seems to stand on air and to push from a gap. Where he stands on both feet or
// steps, the lowest 16 px reach near both edges (a stance, a hem, a shield's foot);
// in every image something (shield, cloak) comes close to each side.
TEST(Knight, DrawingFillsTheBodyWhereItTouchesThings) {
    struct Case {
        const char* name;
        bool stands;  // the image is shown while he is on the ground
    };
    const Case cases[] = {
        {"knight_idle_1", true},
        {"knight_walk_1", true},
        {"knight_walk_2", true},
        {"knight_jump_1", false},
    };
    constexpr int FOOT_ROWS = 16, FOOT_GAP = 12, SIDE_GAP = 4;
    // Empty columns between the drawing and the left and right edges, in rows [y0, y1).
    struct Gaps {
        int left, right;
    };
    auto gaps = [](const Rgba& img, int y0, int y1) {
        Gaps g{img.w, img.w};
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.w; ++x)
                if (img.at(x, y)[3] != 0) {
                    g.left = std::min(g.left, x);
                    g.right = std::min(g.right, img.w - 1 - x);
                }
        return g;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgba img = load(SPRITES / (std::string(c.name) + ".png"));
        ASSERT_EQ(img.w, 96);
        ASSERT_EQ(img.h, 128);
        const Gaps whole = gaps(img, 0, img.h);
        EXPECT_LE(whole.left, SIDE_GAP) << "nothing reaches the back of the body";
        EXPECT_LE(whole.right, SIDE_GAP) << "nothing reaches the front of the body";
        if (c.stands) {
            const Gaps feet = gaps(img, img.h - FOOT_ROWS, img.h);
            EXPECT_LE(feet.left, FOOT_GAP) << "he stands on air behind him";
            EXPECT_LE(feet.right, FOOT_GAP) << "he stands on air in front of him";
        }
    }
}

// Broken sources must stop the tool with an error rather than write wrong images.
TEST(Tool, RejectsBrokenSources) {
    struct Case {
        const char* what;
        const char* palette;
        const char* art;
    };
    const char* good_palette = "o outline #2a1b57\nw white #eef2ff\n";
    const Case cases[] = {
        {"colour not in the palette", good_palette, "image a 2 2\now\nwx\n"},
        {"row too short", good_palette, "image a 2 2\now\nw\n"},
        {"too few rows", good_palette, "image a 2 2\now\n"},
        {"unknown block", good_palette, "image a 2 2\nfrom nothing\n"},
        {"block drawn from itself", good_palette, "image a 2 2\nfrom a\n"},
        {"unknown command", good_palette, "image a 2 2\nsparkle 1 1\n"},
        {"character used twice in the palette", "o outline #2a1b57\no other #000001\n", "image a 1 1\no\n"},
        {"bad colour", "o outline #2a1b5\n", "image a 1 1\no\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path work = fresh_dir("bad");
        const fs::path src = work / "src", out = work / "out";
        fs::create_directories(src);
        std::ofstream(src / "palette.txt") << c.palette;
        std::ofstream(src / "a.art") << c.art;
        EXPECT_NE(make_sprites(src, out), 0);
        EXPECT_FALSE(fs::exists(out / "a.png")) << "wrote an image from broken sources";
        fs::remove_all(work);
    }
    // The same harness accepts a correct source, so the failures above are the sources' doing.
    const fs::path work = fresh_dir("good");
    fs::create_directories(work / "src");
    std::ofstream(work / "src" / "palette.txt") << good_palette;
    std::ofstream(work / "src" / "a.art") << "image a 2 2\now\n.o\n";
    ASSERT_EQ(make_sprites(work / "src", work / "out"), 0);
    const Rgba a = load(work / "out" / "a.png");
    ASSERT_EQ(a.w, 8);
    EXPECT_EQ(a.word(0, 0), 0x2a1b57ffu);
    EXPECT_EQ(a.word(7, 0), 0xeef2ffffu);
    EXPECT_EQ(a.word(0, 7), 0x00000000u);
    fs::remove_all(work);
}

}  // namespace
