#pragma once
// The game shell: start-up, the frame loop and its three screens, the gift
// key, and the head-up display.

#include "world.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

constexpr int WIDTH = 960;
constexpr int HEIGHT = 640;
constexpr int FPS = 60;

enum class ScreenState { start, game, end };
const char* state_name(ScreenState state);

// The ten gift kinds, in their canonical order, and the princess's answers.
extern const std::vector<std::string> GIFT_KINDS;
extern const std::map<std::string, std::string> PRINCESS_MESSAGES;

// The HUD font: set once at start-up, read by every game frame.
extern TTF_Font* ui_font;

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
bool step_frame(World& world, Camera& camera, ScreenState& state, bool& run, const std::vector<SDL_Event>& events);

// One pass of the frame loop up to and including presenting: events,
// simulation and end test, drawing. The caller paces and stops.
void run_frame(Game& game, const std::vector<SDL_Event>& events);

// The whole game with the platform's own events and pacing; the exit status.
int play();

void handle_input(World& world, const SDL_Event& event, ScreenState state);
void update_world(World& world, Camera& camera);
void draw_world(World& world, const Camera& camera, Screen& screen);
void draw_start(Screen& screen, TTF_Font* font_big, TTF_Font* font_small);
void draw_end(Screen& screen, TTF_Font* font_big, TTF_Font* font_small, const World& world);
void draw_inventory(Screen& screen, const World& world, TTF_Font* font);
void draw_princess_message(Screen& screen, const World& world, TTF_Font* font);

// True when S would set the carried gift down now: the knight carries one,
// stands, and (in a level with a princess) is in the band beside her.
bool can_set_down(World& world);

// The end screen's verdict on the delivered kinds.
const char* end_message(const std::set<std::string>& delivered);
// True when the knight stands close enough to the princess to end the game.
bool reached_princess(const World& world);
