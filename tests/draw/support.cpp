// SPDX-License-Identifier: MIT
#include "support.h"

namespace orvellin {

SDL_Window* GraphicsEnvironment::window = nullptr;

void GraphicsEnvironment::SetUp()
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window = SDL_CreateWindow("test", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // Comes last, since loading the images needs the window created above.
    init_graphics(window);
}

void GraphicsEnvironment::TearDown()
{
    // Undoes SetUp in reverse: the images go first, while the window and SDL still stand, and
    // SDL_Quit ends it.
    free_graphics();
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
}

} // namespace orvellin

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new orvellin::GraphicsEnvironment);
    return RUN_ALL_TESTS();
}
