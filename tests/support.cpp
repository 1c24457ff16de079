// SPDX-License-Identifier: MIT
#include "support.h"

#include <SDL_image.h>

// Brings up SDL, the font library and the game's graphics on a hidden window around the whole test
// run, and lets a test step a level frame by frame with keys it sets itself.
SDL_Window* GraphicsEnvironment::window = nullptr;

void GraphicsEnvironment::SetUp()
{
    // A failed ASSERT returns from SetUp at once, so no later step runs on a missing library or
    // window.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window = SDL_CreateWindow("test", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    init_graphics(window);
}

void GraphicsEnvironment::TearDown()
{
    free_graphics();
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
}

Sim::Sim(const std::string& level)
{
    // Captures this, so each call reads the current keys, and holds only while this Sim stays at
    // its address.
    world.held_keys = [this] { return keys; };
    auto [width, height] = load_map_text(world, level, "level");
    camera = std::make_unique<Camera>(width, height);
}

void Sim::step(int frames)
{
    for (int i = 0; i < frames; ++i)
        update_world(world, *camera);
}

Gift& Sim::place(const std::string& kind, int x, int y)
{
    Gift* gift = world.make<Gift>(kind, x, y);
    // The same pointer goes into all three lists.
    world.gifts.push_back(gift);
    world.objects.push_back(gift);
    world.colliders.push_back(gift);
    return *gift;
}

SDL_Event key_down(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GraphicsEnvironment);
    return RUN_ALL_TESTS();
}
