// SPDX-License-Identifier: MIT
// What the screens draw beyond the HUD's words: the sky behind the level, the
// keys' legend in the band, the badge that shows the carried gift, and the
// HUD's words.

#include "support.h"

#include <cstdint>

namespace {

// Low floor, empty rows above it: the view's upper part shows only the sky.
const char* OPEN_LEVEL =
    "\n"
    "\n"
    "\n"
    "...x.................................\n"
    "1111111111111111111111111111111111111\n";

struct Canvas {
    Canvas() : surface(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888)), screen{surface} {}
    Canvas(const Canvas&) = delete;
    ~Canvas() { SDL_FreeSurface(surface); }
    std::uint32_t at(int x, int y) const
    {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch)[x] &
               0xffffff;
    }
    SDL_Surface* surface;
    Screen screen;
};

// The game's fonts and the drawing's index, for one test.
struct Drawing {
    Drawing() { fonts.open(); }
    void world(Screen& screen, const Sim& sim, bool here, Refusal refusal = Refusal::none)
    {
        draw_world(screen, scene, fonts, sim.level, sim.state, here, 0, refusal);
    }
    Fonts fonts;
    SceneIndex scene;
};

} // namespace

TEST(Sky, FillsTheViewAndScrollsAnEighthAsFastAsTheLevel)
{
    Drawing drawing;
    Sim sim(OPEN_LEVEL);
    Canvas still, moved;
    sim.state.camera.x = 0;
    drawing.world(still.screen, sim, false);
    sim.state.camera.x = 256;
    drawing.world(moved.screen, sim, false);
    // Above the knight's head (from y 128), inside the frame's bars.
    int black = 0, differ = 0, total = 0;
    for (int y = 24; y < 120; ++y)
        for (int x = 24; x < 900; ++x) {
            ++total;
            black += still.at(x, y) == 0;
            differ += moved.at(x, y) != still.at(x + 32, y);
        }
    EXPECT_EQ(black, 0) << "pure black shows through the sky";
    EXPECT_EQ(differ, 0) << "the sky did not move by 32 px for a view moved by 256";
    EXPECT_GT(total, 0);
}

TEST(Legend, StaysInTheBandsStripBelowThePanels)
{
    Drawing drawing;
    Sim sim(OPEN_LEVEL);
    Canvas with, without;
    drawing.world(with.screen, sim, false);
    TTF_Font* legend = drawing.fonts.legend;
    drawing.fonts.legend = nullptr;
    drawing.world(without.screen, sim, false);
    drawing.fonts.legend = legend;
    int above = 0, in_strip = 0, gold = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const bool changed = with.at(x, y) != without.at(x, y);
            if (y < 616 || y >= 636)
                above += changed;
            else
                in_strip += changed;
            gold += y >= 616 && y < 636 && with.at(x, y) == 0xffd54a;
        }
    EXPECT_EQ(above, 0) << "the legend reaches into the panels or the view";
    EXPECT_GT(in_strip, 1000) << "no legend drawn";
    EXPECT_GT(gold, 20) << "the keys are not in gold";
}

TEST(CarriedGift, BadgeOverTheKnightSaysWhetherSSetsItDownHere)
{
    Drawing drawing;
    Sim sim(OPEN_LEVEL);
    const Knight& knight = sim.knight();
    // The badge is 48 x 56 px, its point 16 px into the knight's rectangle;
    // its frame's left side is the second logical pixel, its inside from 8 px.
    const int left = knight.rect.centerx() - 24 - sim.state.camera.x;
    const int top = knight.rect.top() - 40 - sim.state.camera.y;
    struct Case {
        const char* what;
        std::optional<std::string> carrying;
        bool here;
        std::uint32_t frame;  // the frame's colour, or 0 for no badge
    } cases[] = {
        {"nothing carried", std::nullopt, true, 0},
        {"here", "star", true, 0x62b84c},
        {"not here", "star", false, 0xdc3a3a},
    };
    Canvas empty;
    sim.knight().carrying = -1;
    drawing.world(empty.screen, sim, false);
    std::uint32_t gift_here = 0, gift_not_here = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        sim.knight().carrying = c.carrying ? kind(c.carrying->c_str()) : -1;
        drawing.world(canvas.screen, sim, c.here);
        if (!c.frame) {
            EXPECT_EQ(canvas.at(left + 5, top + 24), empty.at(left + 5, top + 24));
            continue;
        }
        EXPECT_EQ(canvas.at(left + 5, top + 24), c.frame);
        // The star's middle, at half size in the badge's inside.
        (c.here ? gift_here : gift_not_here) = canvas.at(left + 24, top + 24);
    }
    EXPECT_NE(gift_here, gift_not_here) << "the gift is not dimmed where it cannot be set down";
    EXPECT_NE(gift_here, 0x0d0e1fu) << "no gift inside the badge";
}

TEST(Hud, ShowsTheCarriedGiftAndTheLatestAnswer)
{
    Drawing drawing;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888);
    Screen screen{surface};
    Sim sim("\n\n\n.xa\n11111\n");
    auto texts = [&] {
        drawing.world(screen, sim, false);
        std::vector<std::tuple<std::string, int, int>> out;
        for (const DrawnText& t : screen.texts)
            out.emplace_back(t.text, t.x, t.y);
        return out;
    };
    using Lines = std::vector<std::tuple<std::string, int, int>>;
    EXPECT_EQ(texts(), (Lines{{"Inventory:", 32, 538}, {"empty", 32, 578}}));
    handle_input(sim.level, sim.state, presses::S, true);
    EXPECT_EQ(texts(), (Lines{{"Inventory:", 32, 538}, {"flower", 32, 578}}));
    sim.step(2);
    handle_input(sim.level, sim.state, presses::S, true);
    EXPECT_EQ(texts(), (Lines{{"Inventory:", 32, 538},
                              {"empty", 32, 578},
                              {"Princess:", 348, 538},
                              {"A flower? That's nice.", 348, 578}}));
    SDL_FreeSurface(surface);
}

TEST(Hud, SaysWhySWasRefusedInHerBox)
{
    Drawing drawing;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888);
    Screen screen{surface};
    Sim sim("\n\n\n.xa\n11111\n");
    sim.state.given = kind("flower");
    const std::pair<Refusal, const char*> cases[] = {{Refusal::in_the_air, "Stand on something first"},
                                                     {Refusal::too_close, "Step back from the princess"},
                                                     {Refusal::too_far, "Come closer to the princess"},
                                                     {Refusal::none, "A flower? That's nice."}};
    for (auto [refusal, words] : cases) {
        drawing.world(screen, sim, false, refusal);
        ASSERT_EQ(screen.texts.size(), 4u);
        EXPECT_EQ(screen.texts[2].text, "Princess:");
        EXPECT_EQ(screen.texts[3].text, words);
        EXPECT_EQ(screen.texts[3].x, 348);
    }
    SDL_FreeSurface(surface);
}

TEST(Drawing, ChangesNothingOfTheWorld)
{
    // Drawing a frame twice or not at all must leave the same game behind:
    // a replay that skipped its pictures would otherwise play another game.
    Drawing drawing;
    Sim sim("\n\n\n.x.ah........y\n11111111111111111\n");
    sim.place("star", 640, 128);
    sim.knight().carrying = kind("cat");
    sim.step(3);
    const State before = sim.state;
    Canvas canvas;
    for (bool here : {false, true, false})
        drawing.world(canvas.screen, sim, here);
    EXPECT_EQ(sim.state, before);
}

TEST(PrincessPointer, PointsFromTheViewsEdgeWhileAnyOfHerIsOutOfViewAndNeverOverTheKnight)
{
    // Where the gold of the arrow lies in the playfield (x 12..947,
    // y 12..515), by thirds of its width and height: -1, 0 or 1 each way.
    // Drawn alone, as the knight's own art has gold in it.
    struct Case {
        const char* what;
        const char* level;
        bool shown;
        int across;
        int down;
    } cases[] = {
        {"far to the right", "\n\n\n.x.............................y\n11111111111111111111111111111111111\n", true, 1, 0},
        {"far to the left",
         // The level is as wide as its first row.
         "...................................\n\n\n.y.............................x\n11111111111111111111111111111111111\n",
         true, -1, 0},
        {"high above", ".y\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n.x\n11\n", true, 0, -1},
        {"in view", "\n\n\n.x....y\n11111111\n", false, 0, 0},
        // Ten rows, as high as the window: the floor lies under the panel,
        // and her feet and the knight's with it.
        {"her feet behind the panel", "\n\n\n\n\n\n\n\n.x.........y\n1111111111111\n", true, 1, 1},
        // Where the arrow would stand the knight does: it moves out over
        // the frame.
        {"the knight under its place", "\n\n\n\n\n\n\n\n...........x.y\n11111111111111\n", true, 1, 1},
        {"no princess", "\n\n\n.x\n11\n", false, 0, 0},
    };
    constexpr std::uint32_t GOLD = 0xffd54a;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim sim(c.level);
        sim.step(2);
        Canvas canvas;
        SDL_FillRect(canvas.surface, nullptr, 0);
        draw_princess_pointer(canvas.screen, sim.level, sim.state);
        long count = 0, sum_x = 0, sum_y = 0;
        for (int y = 12; y < 516; ++y)
            for (int x = 12; x < 948; ++x)
                if (canvas.at(x, y) == GOLD) {
                    ++count;
                    sum_x += x;
                    sum_y += y;
                }
        if (!c.shown) {
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_GT(count, 100);
        const PixelRect& knight = sim.knight().rect;
        long over_knight = 0;
        for (int y = std::max(0, knight.top() - sim.state.camera.y); y < std::min(640, knight.bottom() - sim.state.camera.y); ++y)
            for (int x = std::max(0, knight.left() - sim.state.camera.x); x < std::min(960, knight.right() - sim.state.camera.x);
                 ++x)
                over_knight += canvas.at(x, y) == GOLD;
        EXPECT_EQ(over_knight, 0) << "the arrow covers the knight";
        const long x = sum_x / count, y = sum_y / count;
        EXPECT_EQ(x < 324 ? -1 : x < 636 ? 0 : 1, c.across) << x << "," << y;
        EXPECT_EQ(y < 180 ? -1 : y < 348 ? 0 : 1, c.down) << x << "," << y;
    }
}
