// SPDX-License-Identifier: MIT
#include "main.h"

#include "entities.h"

#include <SDL_image.h>

#include <cstdlib>
#include <thread>
#include <iostream>

const std::map<std::string, std::string> PRINCESS_MESSAGES = {
    {"flower", "A flower? That's nice."},
    {"bunny", "Bunny! It's adorable!"},
    {"crown", "That was already my crown."},
    {"cat", "A cat! It's cute!"},
    {"horse", "A horse? Why horse?"},
    {"tree", "You brought me... a tree?"},
    {"house", "How did you manage to take a house?"},
    {"tower", "Tower?! This is getting ridiculous..."},
    {"dragon", "A DRAGON!!! JUST HOW?!"},
    {"star", "A star? That shouldn't be possible!"},
};

const char* state_name(ScreenState state)
{
    switch (state) {
    case ScreenState::start: return "start";
    case ScreenState::game: return "game";
    case ScreenState::end: return "end";
    }
    return "?";
}

namespace {

// Horizontal distances from the princess within which a gift may be set down.
constexpr long NEAR_PRINCESS = 224;
constexpr long FAR_FROM_PRINCESS = 544;

long distance(long a, long b)
{
    return a > b ? a - b : b - a;
}

void pick_up(World& world)
{
    Player& knight = *world.player;
    for (auto it = world.ground_gifts.begin(); it != world.ground_gifts.end(); ++it) {
        if (it->rect.overlaps(knight.rect)) {
            knight.carrying = it->sprite.name;
            world.ground_gifts.erase(it);
            return;
        }
    }
}

void set_down(World& world)
{
    Player& knight = *world.player;
    if (!can_set_down(world))
        return;
    std::string kind = *knight.carrying;
    knight.carrying.reset();
    world.delivered_gifts.insert(kind);
    world.princess_message = PRINCESS_MESSAGES.at(kind);

    // The block fills the lowest tile of the knight's body, centred under
    // him; no room is checked for it or for the lifted knight.
    Gift* block = world.make<Gift>(kind, knight.rect.centerx() - TILE / 2, knight.rect.bottom() - TILE);
    world.gifts.push_back(block);
    world.objects.push_back(block);
    world.colliders.push_back(block);
    knight.rect.set_top(knight.rect.top() - TILE);
    knight.vy = 0;
    knight.on_ground = true;
}

// Opens a track and plays it, replacing the one that plays: `loops` -1 for
// without end, 1 for once.
void play_track(Game& game, const std::string& path, int loops)
{
    Mix_Music* track = nullptr;
    {
        QuietDecoders quiet;
        track = Mix_LoadMUS(path.c_str());
    }
    if (!track)
        throw GameError(path + ": " + Mix_GetError());
    game.tracks.push_back(track);
    Mix_PlayMusic(track, loops);
}

} // namespace

bool can_set_down(World& world)
{
    const Player& knight = *world.player;
    if (!knight.carrying || !knight.standing(world))
        return false;
    if (world.princess) {
        long dx = distance(knight.rect.centerx(), world.princess->rect.centerx());
        if (dx < NEAR_PRINCESS || dx > FAR_FROM_PRINCESS)
            return false;
    }
    return true;
}

void handle_input(World& world, const SDL_Event& event, ScreenState state)
{
    if (state != ScreenState::game)
        return;
    if (event.type != SDL_KEYDOWN || event.key.keysym.sym != SDLK_s)
        return;
    if (world.player->carrying)
        set_down(world);
    else
        pick_up(world);
}

void update_world(World& world, Camera& camera)
{
    world.player->update(world);
    for (Gift* gift : world.gifts)
        gift->update(world);
    // Walls of one image are left out: ticking them changes nothing seen.
    // Placed gifts stay in, and take their second fall step here.
    for (GameObject* object : world.object_index.updated(world.objects))
        object->update(world);
    if (world.princess)
        world.princess->update(world);
    camera.update(*world.player);
}

bool reached_princess(const World& world)
{
    if (!world.princess)
        return false;
    const PixelRect& knight = world.player->rect;
    const PixelRect& princess = world.princess->rect;
    return distance(knight.centerx(), princess.centerx()) <= 100 && distance(knight.bottom(), princess.bottom()) <= 10;
}

void wait_for_next_frame(FrameClock& clock)
{
    using namespace std::chrono;
    const auto due = [&clock](long n) {
        return clock.start + duration_cast<steady_clock::duration>(nanoseconds(n * 1'000'000'000LL / FPS));
    };
    const auto now = steady_clock::now();
    if (clock.start == steady_clock::time_point{}) {
        clock.start = now;
    } else if (now > due(clock.frames + 1) + (due(1) - due(0))) {
        // So late that the frames it missed are let go: the next one starts
        // now, and the count with it.
        clock.start = now;
        clock.frames = 0;
        return;
    }
    ++clock.frames;
    // A sleep, not a spin: the kernel wakes us within a fraction of a
    // millisecond, and the title screen costs next to nothing.
    std::this_thread::sleep_until(due(clock.frames));
}

Game::~Game()
{
    for (Mix_Music* track : tracks)
        Mix_FreeMusic(track);
    if (font_big)
        TTF_CloseFont(font_big);
    if (font_small)
        TTF_CloseFont(font_small);
    if (ui_font)
        TTF_CloseFont(ui_font);
    ui_font = nullptr;
    if (legend_font)
        TTF_CloseFont(legend_font);
    legend_font = nullptr;
    free_graphics();
    if (mixer_open)
        Mix_CloseAudio();
    if (window)
        SDL_DestroyWindow(window);
    if (sdl_ready) {
        TTF_Quit();
        IMG_Quit();
        Mix_Quit();
        SDL_Quit();
    }
}

namespace {

// Opens the window with `icon` and takes its drawing surface; on failure the
// window is left in game.window for the caller to close.
void open_window(Game& game, SDL_Surface* icon)
{
    // SDL sets an icon only on an existing window: made hidden, it is shown
    // with its icon already in place.
    game.window = SDL_CreateWindow("Orvellin", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH, HEIGHT,
                                   SDL_WINDOW_HIDDEN);
    if (!game.window)
        throw GameError(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowIcon(game.window, icon);
    SDL_SetWindowTitle(game.window, "Orvellin");
    SDL_ShowWindow(game.window);
    game.screen.surface = SDL_GetWindowSurface(game.window);
    if (!game.screen.surface)
        throw GameError(std::string("cannot draw on the window: ") + SDL_GetError());
}

} // namespace

void start_game(Game& game)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw GameError(std::string("cannot start SDL: ") + SDL_GetError());
    game.sdl_ready = true;
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0)
        throw GameError(std::string("cannot start the text layer: ") + TTF_GetError());

    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048) != 0)
        throw GameError(std::string("cannot open the audio mixer: ") + Mix_GetError() + "; no sound device? SDL_AUDIODRIVER=dummy plays without sound");
    game.mixer_open = true;

    const std::string icon_path = resource_path("sprites/game_corner_image.png");
    SurfacePtr icon;
    {
        QuietDecoders quiet;
        icon.reset(IMG_Load(icon_path.c_str()));
    }
    if (!icon)
        throw GameError(icon_path + ": " + IMG_GetError());
    // Where the video driver has a window framebuffer of its own (X11's is a
    // shared-memory image), SDL still draws the window through OpenGL by
    // default; on a machine without a GPU that is a software rasteriser at
    // several times the CPU, with threads of its own and a slow start. So the
    // driver's own is asked for, there only: Wayland has none, and the hint
    // would leave SDL with no surface to give. A player's own
    // SDL_FRAMEBUFFER_ACCELERATION still wins over ours.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool own_framebuffer = driver && std::string(driver) == "x11" &&
                                 SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    try {
        open_window(game, icon.get());
    } catch (const GameError&) {
        if (!own_framebuffer)
            throw;
        // Should the driver have no framebuffer after all, start the video
        // layer again with SDL's own choice, and say nothing.
        if (game.window)
            SDL_DestroyWindow(game.window);
        game.window = nullptr;
        game.screen.surface = nullptr;
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw GameError(std::string("cannot start SDL: ") + SDL_GetError());
        open_window(game, icon.get());
    }
    game.clock = FrameClock{};

    init_graphics(game.window);

    game.loop_music = resource_path("soundtrack/music_backround.mp3");
    game.end_music = resource_path("soundtrack/music_end.mp3");
    play_track(game, game.loop_music, -1);

    game.font_big = open_font(72);
    game.font_small = open_font(36);
    ui_font = open_font(48);
    legend_font = open_font(LEGEND_FONT_NOMINAL);

    game.world = std::make_unique<World>();
    game.world->delivered_gifts.clear();
    game.world->princess_message.clear();
    auto [width, height] = load_map(*game.world, resource_path("map.txt"));
    game.camera = std::make_unique<Camera>(width, height);

    game.state = ScreenState::start;
    game.run = true;
}

std::vector<SDL_Event> poll_events()
{
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN && event.key.repeat != 0)
            continue;
        events.push_back(event);
    }
    return events;
}

bool step_frame(World& world, Camera& camera, ScreenState& state, bool& run, long end_frames,
                const std::vector<SDL_Event>& events)
{
    for (const SDL_Event& event : events) {
        if (event.type == SDL_QUIT)
            run = false;
        if (event.type == SDL_KEYDOWN) {
            if (state == ScreenState::start)
                state = ScreenState::game;
            else if (state == ScreenState::end && end_frames >= END_SCREEN_GRACE)
                run = false;
        }
        handle_input(world, event, state);
    }

    if (state == ScreenState::game) {
        update_world(world, camera);
        if (reached_princess(world)) {
            state = ScreenState::end;
            return true;
        }
    }
    return false;
}

void run_frame(Game& game, const std::vector<SDL_Event>& events)
{
    if (step_frame(*game.world, *game.camera, game.state, game.run, game.end_frames, events))
        play_track(game, game.end_music, 1);

    switch (game.state) {
    case ScreenState::start: draw_start(game.screen, game.font_big, game.font_small); break;
    case ScreenState::game: draw_world(*game.world, *game.camera, game.screen, can_set_down(*game.world)); break;
    case ScreenState::end:
        draw_end(game.screen, game.font_big, game.font_small, *game.world, game.end_frames >= END_SCREEN_GRACE);
        ++game.end_frames;
        break;
    }
    SDL_UpdateWindowSurface(game.window);
}

int play()
{
    try {
        Game game;
        start_game(game);
        while (true) {
            run_frame(game, poll_events());
            wait_for_next_frame(game.clock);
            if (!game.run)
                break;
        }
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << "orvellin: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
