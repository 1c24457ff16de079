// SPDX-License-Identifier: MIT
#pragma once
// The game shell: start-up, the frame loop that switches between the three
// screens (drawn by screens), and the gift key.

#include "screens.h"
#include "world.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

constexpr int FPS = 60;
// Frames the end screen shows before a key press may close it: a key still
// being tapped from play must not skip the ending unseen.
constexpr long END_SCREEN_GRACE = FPS;

enum class ScreenState { start, game, end };
const char* state_name(ScreenState state);

// The princess's answers, by gift kind.
extern const std::map<std::string, std::string> PRINCESS_MESSAGES;

// Frame deadlines, 1/60 s apart, counted from a start so that rounding does
// not add up: the n-th frame after `start` is due at start + n / 60 s.
struct FrameClock {
    std::chrono::steady_clock::time_point start{};
    long frames = 0;
};
// Sleeps until the next frame is due. A frame that ran more than a frame late
// starts the count again from now: the game slows down, it never catches up.
void wait_for_next_frame(FrameClock& clock);

// What the main routine owns for the whole run. Its destructor shuts the
// media layer down, also when start-up stopped half way.
struct Game {
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game();

    bool sdl_ready = false;
    bool mixer_open = false;
    SDL_Window* window = nullptr;
    Screen screen;
    FrameClock clock;
    TTF_Font* font_big = nullptr;
    TTF_Font* font_small = nullptr;
    std::string loop_music;
    std::string end_music;
    std::vector<Mix_Music*> tracks;
    std::unique_ptr<World> world;
    std::unique_ptr<Camera> camera;
    ScreenState state = ScreenState::start;
    long end_frames = 0; // frames the end screen has been presented
    bool run = true;
};

// Start-up, once: media layer, mixer, icon, window, images, music, fonts,
// world, level and camera. Throws GameError when a data file fails.
void start_game(Game& game);

// The platform's pending events in queue order, without the repeats a held
// key produces.
std::vector<SDL_Event> poll_events();

// The simulation of one frame, without drawing or sound: events, world
// update, end test. True when this frame reached the end screen. The frame
// loop and the solver both step the game through it.
// `end_frames`: how many frames the end screen has been presented, which
// decides whether a key press there ends the game.
bool step_frame(World& world, Camera& camera, ScreenState& state, bool& run, long end_frames,
                const std::vector<SDL_Event>& events);

// One pass of the frame loop up to and including presenting: events,
// simulation and end test, drawing. The caller paces and stops.
void run_frame(Game& game, const std::vector<SDL_Event>& events);

// The whole game with the platform's own events and pacing; the exit status.
int play();

void handle_input(World& world, const SDL_Event& event, ScreenState state);
void update_world(World& world, Camera& camera);

// True when S would set the carried gift down now: the knight carries one,
// stands, and (in a level with a princess) is in the band beside her.
bool can_set_down(World& world);

// True when the knight stands close enough to the princess to end the game.
bool reached_princess(const World& world);
