// SPDX-License-Identifier: MIT
// The image registry, data paths, the texts of the game and where a thing's
// image is drawn.

#include "support.h"

#include "sim/animations.h"
#include "sim/endings.h"
#include "sim/gifts.h"
#include "sim/tiles.h"

#include <SDL_image.h>

#include <cstring>
#include <filesystem>

namespace {

// True when the registry image holds exactly the pixels of sprites/<file>.
bool shows_file(const Image& image, const std::string& file)
{
    // The path is relative, so the working directory has to be the one that holds sprites/.
    SDL_Surface* decoded = IMG_Load(("sprites/" + file).c_str());
    if (!decoded)
        return false;
    // Both images are brought to ARGB8888, so the comparison sees four bytes per pixel in the same
    // order whatever format the file or the registry used.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(image.surface, SDL_PIXELFORMAT_ARGB8888, 0);
    bool same = argb->w == copy->w && argb->h == copy->h;
    // Rows are compared one by one over w * 4 bytes because pitch may be larger than that and the
    // padding means nothing. Unequal sizes leave same false, and the loop does not run.
    for (int row = 0; same && row < argb->h; ++row)
        same = std::memcmp(static_cast<Uint8*>(argb->pixels) + row * argb->pitch,
                           static_cast<Uint8*>(copy->pixels) + row * copy->pitch, argb->w * 4) == 0;
    SDL_FreeSurface(argb);
    SDL_FreeSurface(copy);
    return same;
}

} // namespace

TEST(Registry, HoldsEveryImageOnceUnderItsName)
{
    // This counts frames, not names: an action with seven frames adds 7 here, while its name adds
    // one to graphics.size().
    size_t images = 0;
    for (const auto& [name, actions] : graphics)
        for (const auto& [action, frames] : actions)
            images += frames.size();
    EXPECT_EQ(graphics.size(), 26u);
    EXPECT_EQ(images, 61u);
    EXPECT_EQ(graphics.at("knight").size(), 3u);
    for (const GiftKind& gift : GIFTS) {
        EXPECT_EQ(graphics.at(gift.kind).size(), 2u) << gift.kind;
        EXPECT_EQ(frames_of(gift.kind, "boxed").size(), 1u) << gift.kind;
    }

    // Registry names and file names do not always match: wall_full shows wall_all.png, while
    // wall_empty shows wall_full.png. The order within files is the order of the frames.
    struct Frames {
        const char* name;
        const char* action;
        std::vector<const char*> files;
    } checks[] = {
        {"star", "idle", {"star_idle_1.png", "star_idle_2.png", "star_idle_3.png", "star_idle_4.png",
                          "star_idle_5.png", "star_idle_6.png", "star_idle_7.png"}},
        {"knight", "walk", {"knight_walk_1.png", "knight_walk_2.png"}},
        {"wall_full", "idle", {"wall_all.png"}},
        {"wall_empty", "idle", {"wall_full.png"}},
        {"wall_top", "idle", {"wall_n.png"}},
        {"moon", "idle", {"moon_idle.png"}},
        {"frame", "idle", {"game_window.png"}},
        {"sky", "idle", {"sky.png"}},
        {"carry_here", "idle", {"carry_here.png"}},
        {"carry_not_here", "idle", {"carry_not_here.png"}},
    };
    for (const Frames& c : checks) {
        const auto& frames = frames_of(c.name, c.action);
        // This has to stop the test, as the loop below indexes c.files by the number of frames in
        // the registry.
        ASSERT_EQ(frames.size(), c.files.size()) << c.name;
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(shows_file(frames[i], c.files[i])) << c.name << " " << c.action << " " << i;
    }
}

// The tile table names each tile's picture for the browser's editor, which
// draws the level with it; the game draws the tile's sprite. The two must be
// one picture.
TEST(Registry, EachTilesArtIsTheFirstImageOfItsSprite)
{
    // The table's art carries no extension, so .png is added here. at(0) throws for a sprite
    // without images instead of reading past the end.
    for (const TileKind& tile : tile_table())
        EXPECT_TRUE(shows_file(frames_of(tile.name, "idle").at(0), tile.art + ".png")) << tile.letter << " " << tile.art;
}

TEST(Registry, LoadingNeedsTheWindowAndNamesTheFile)
{
    try {
        load("knight_idle_1.png", nullptr);
        // Reached only when load returns. It records a failure without throwing, so the handler
        // below sees nothing but what load threw.
        ADD_FAILURE() << "loaded without a window";
    } catch (const GameError& e) {
        EXPECT_NE(std::string(e.what()).find("knight_idle_1.png"), std::string::npos);
    }
    try {
        load("no_such_image.png", GraphicsEnvironment::window);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const GameError& e) {
        std::string expected = (std::filesystem::current_path() / "sprites" / "no_such_image.png").string();
        // rfind with position 0 tests for a prefix: the message must start with the absolute path
        // and ": ", and the reason that follows is left open.
        EXPECT_EQ(std::string(e.what()).rfind(expected + ": ", 0), 0u) << e.what();
    }
}

TEST(Registry, EveryAnimationOfTheSimulationHasItsImages)
{
    // The simulation counts frames by its own table; the art must agree, or
    // a sprite would show an image past the end of its action's.
    for (const Animation& animation : animations()) {
        const std::string sprite(animation.sprite), action(animation.action);
        EXPECT_EQ(registry_images(sprite, action), animation.images) << sprite << "/" << action;
        Sprite shown(sprite);
        shown.change(action);
        // Addresses are compared, not pixels: image_of must hand back the registry's own element
        // for the frame, so an equal copy would fail.
        for (shown.frame = 0; shown.frame < animation.images; ++shown.frame)
            EXPECT_EQ(&image_of(shown), &frames_of(sprite, action)[static_cast<size_t>(shown.frame)]);
    }
}

TEST(ResourcePath, JoinsTheWorkingDirectoryWithoutTouchingTheFile)
{
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(resource_path("map.txt"), cwd + "/map.txt");
    EXPECT_EQ(resource_path("sprites/game_corner_image.png"), cwd + "/sprites/game_corner_image.png");
    // Missing folders make no difference to the result, which shows that the path is joined and
    // not looked up.
    EXPECT_EQ(resource_path("no/such/file"), cwd + "/no/such/file");
}

TEST(Text, EveryLineOfTheGameFitsTheWindow)
{
    TTF_Font* big = open_font(72);
    TTF_Font* small = open_font(36);
    TTF_Font* hud = open_font(48);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888);
    Screen screen{surface};

    // The title has to stay the first text drawn, because the last check reads it as texts[0]. A
    // title 301 px wide would give 301 / 2 = 150 and so x = 330.
    draw_text_centered(screen, big, TITLE_TEXT, 240);
    draw_text_centered(screen, small, START_TEXT, 330);
    draw_text_centered(screen, small, GOAL_TEXT, 430);
    draw_text_centered(screen, big, END_TITLE_TEXT, 260);
    draw_text_centered(screen, small, END_KEYS_TEXT, 400);
    for (Ending ending : ENDINGS)
        draw_text_centered(screen, small, ending_message(ending), 330);
    for (const GiftKind& gift : GIFTS)
        draw_text(screen, hud, gift.answer, 348, 578);
    draw_text(screen, hud, PRINCESS_TEXT, 348, 538);
    draw_text(screen, hud, INVENTORY_TEXT, 32, 538);
    for (const GiftKind& gift : GIFTS)
        draw_text(screen, hud, gift.kind, 32, 578);
    draw_text(screen, hud, NOTHING_CARRIED_TEXT, 32, 578);

    // The checks read the recorded place and size of each text rather than pixels, since text
    // running over the edge would simply be cut off in the surface.
    for (const DrawnText& t : screen.texts) {
        EXPECT_GE(t.x, 0) << t.text;
        EXPECT_LE(t.x + t.w, WIDTH) << t.text;
        EXPECT_LE(t.y + t.h, HEIGHT) << t.text;
        // The texts placed at x 32 have a tighter limit than the window: ending by 316 leaves them
        // at most 284 px.
        if (t.x == 32) {
            EXPECT_LE(t.x + t.w, 316) << "inside the inventory panel: " << t.text;
        }
    }
    // Centring discards the odd pixel of the width.
    EXPECT_EQ(screen.texts[0].x, 480 - screen.texts[0].w / 2);

    SDL_FreeSurface(surface);
    TTF_CloseFont(big);
    TTF_CloseFont(small);
    TTF_CloseFont(hud);
}

namespace {

struct Canvas {
    Canvas() : surface(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888)), screen{surface}
    {
        clear_screen(screen);
    }
    ~Canvas() { SDL_FreeSurface(surface); }
    // pitch counts bytes, so it is divided by 4 to step in Uint32 pixels. With a pitch of 3840,
    // the pixel at x 5, y 2 has index 2 * 3840 / 4 + 5 = 1925.
    Uint32 at(int x, int y) const { return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x]; }
    bool same_as(const Canvas& other) const
    {
        // One length serves for both buffers because the constructor gives every canvas the same
        // size and format.
        return std::memcmp(surface->pixels, other.surface->pixels, surface->pitch * surface->h) == 0;
    }
    // Declared before screen on purpose: members are initialised in this order, and screen is
    // built from surface.
    SDL_Surface* surface;
    Screen screen;
};

} // namespace

TEST(DrawnThing, StandsOnItsRectanglesBottomShiftedByTheCamera)
{
    // A 64 x 64 rectangle carrying the 128-px knight: the image rises above.
    Tile object{PixelRect(100, 200, 64, 64), Sprite("knight")};
    Camera camera(4000, 4000);
    camera.x = 40;
    camera.y = 10;
    Canvas drawn, expected;
    draw_thing(drawn.screen, object.rect, object.sprite, camera);
    const Image& image = image_of(object.sprite);
    // The place worked out by hand: x is 100 - 40 = 60, and the rectangle's bottom is 200 + 64 =
    // 264. An image 128 px high then has its top at 264 - 128 - 10 = 126.
    draw_image(expected.screen, image, 60, 264 - image.height() - 10, false);
    EXPECT_TRUE(drawn.same_as(expected));
    EXPECT_FALSE(drawn.same_as(Canvas())) << "something was drawn";

    // Mirrored, with the same top-left corner: column i shows column w-1-i.
    object.sprite.flip = true;
    Canvas mirrored;
    draw_thing(mirrored.screen, object.rect, object.sprite, camera);
    int top = 264 - image.height() - 10;
    // Every seventh row is enough to show the mirroring, but all columns are checked. For a width
    // of 128, i = 0 compares x 60 with x 60 + 127 = 187.
    for (int y = top; y < top + image.height(); y += 7)
        for (int i = 0; i < image.width(); ++i)
            ASSERT_EQ(mirrored.at(60 + i, y), expected.at(60 + image.width() - 1 - i, y));
}

TEST(DrawnThing, DrawsClippedAtTheWindowsEdgesOrNotAtAllOutsideIt)
{
    Camera camera(100000, 100000);
    Tile moon{PixelRect(0, 0, TILE, TILE), Sprite("moon")};
    const Image& image = image_of(moon.sprite);
    // The whole image, well inside, as the reference.
    Canvas whole;
    moon.rect = PixelRect(200, 200, TILE, TILE);
    draw_thing(whole.screen, moon.rect, moon.sprite, camera);
    // The image stands on the rectangle's bottom edge, so its top is the bottom minus its own
    // height, not the rectangle's top.
    const int left = 200, top = 200 + TILE - image.height();
    ASSERT_FALSE(whole.same_as(Canvas())) << "the moon shows nothing";

    // Hanging over the top-left corner and over the bottom-right one: what
    // is inside the window is that part of the image, nothing else moved.
    struct Case {
        int dx, dy;  // where the image's top-left lands in the window
    } cases[] = {{-image.width() / 2, -image.height() / 2}, {WIDTH - image.width() / 2, HEIGHT - image.height() / 2}};
    for (const Case& c : cases) {
        Canvas clipped;
        // This undoes the shift from rectangle to image: drawing puts the top at y + TILE -
        // height, which comes to c.dy again.
        moon.rect = PixelRect(c.dx, c.dy + image.height() - TILE, TILE, TILE);
        draw_thing(clipped.screen, moon.rect, moon.sprite, camera);
        // Counts the pixels really compared, so that a loop which skipped them all could not pass.
        long compared = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int wx = c.dx + x, wy = c.dy + y;
                if (wx < 0 || wy < 0 || wx >= WIDTH || wy >= HEIGHT)
                    continue;
                ASSERT_EQ(clipped.at(wx, wy), whole.at(left + x, top + y)) << c.dx << "," << c.dy;
                ++compared;
            }
        // A quarter of the image is visible at either corner: 32 * 32 = 1024 pixels for one of 64
        // x 64. The sides must be even, as a width of 65 would leave 33 columns at the left edge
        // and not 32.
        EXPECT_EQ(compared, long(image.width() / 2) * (image.height() / 2));
    }

    // Wholly outside, near and far: not a pixel drawn.
    for (PixelRect r : {PixelRect(-image.width(), 0, TILE, TILE), PixelRect(WIDTH, 100, TILE, TILE),
                        PixelRect(0, HEIGHT + image.height() - TILE, TILE, TILE),
                        PixelRect(5000, 5000, TILE, TILE), PixelRect(-100000, 0, TILE, TILE)}) {
        // The first three rectangles are the nearest that lie wholly outside: the image ends just
        // left of column 0, starts at column WIDTH, or has its top at row HEIGHT. A fresh canvas
        // for each keeps a stray pixel from being blamed on the next.
        Canvas canvas;
        moon.rect = r;
        draw_thing(canvas.screen, moon.rect, moon.sprite, camera);
        EXPECT_TRUE(canvas.same_as(Canvas())) << r.x << "," << r.y;
    }
}
