// SPDX-License-Identifier: MIT
#pragma once
// The game shell: start-up, and the frame loop that steps the game's state
// and draws the screen it is in.

#include "app/controls_page.h"
#include "app/input.h"
#include "app/music.h"
#include "app/pacing.h"
#include "app/present.h"
#include "app/progress.h"
#include "app/sound.h"
#include "draw/hud.h"
#include "draw/levels.h"
#include "draw/scene_index.h"
#include "draw/screen.h"
#include "draw/text.h"
#include "sim/rules.h"
#include "sim/session.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvellin {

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
    Presenter presenter;
    SceneIndex scene;
    Fonts fonts;
    FrameClock clock;
    Music music;
    ChunkPtr refusal_sound;  // null when the mixer could not take it
    Gamepads gamepads;
    std::string end_music;
    // The game in progress: its world, view, screen, pause and end screen.
    std::unique_ptr<Session> session;
    // The session's restarts the drawing has caught up with.
    int restarts_seen = 0;
    // Frames the carried gift's badge has yet to shake for a refused set-down:
    // the drawing's, never part of the world or its trace.
    int refused_frames = 0;
    // Why the last S was refused, and for how many more frames her box says
    // so: the drawing's too.
    Refusal refusal = Refusal::none;
    int refusal_frames = 0;
    // The still screen (the title, the pause) the window shows as last drawn,
    // if it shows one: drawn again only when an event or the window may have
    // changed it.
    std::optional<ScreenState> still_shown;
    // The level played; empty for the resource directory's map.txt.
    std::string level_file;
    // The folder of the player's own levels, listed after the pack's; ""
    // for none (a script plays the same list wherever it runs).
    std::string own_levels;
    LevelPictures level_pictures;
    // The controls page, while it stands over the screen.
    std::optional<ControlsPage> controls_page;
    // What the player found, for the list to show; null when nothing is kept.
    const Progress* progress = nullptr;
    // The ending found or bettered last, and where, which the list marks.
    std::string newest_key;
    std::optional<Ending> newest;
    // Its text as read, which names it in the progress.
    std::string level_text;
    // What the legend calls the controls where they are not the keyboard's
    // keys (the browser's buttons on a touch screen); else the keys' names.
    std::optional<KeyLabels> legend_keys;
    // The keys a script holds this frame, which stand in for every device
    // when it plays; unset when a person plays.
    std::optional<HeldKeys> script_held;
    // Keys held by a control the platform does not see as a device (the
    // page's touch buttons), besides the keyboard's and the gamepads': read
    // only when the knight moves, as he reads every key.
    std::function<HeldKeys()> read_other_held;
};

// Start-up, once: media layer, mixer, icon, window, images, music, fonts,
// world, level and camera. The knight reads the keyboard. Throws GameError
// when a data file fails.
void start_game(Game& game);

// Lets gamepads play, those plugged in now and later: for a person playing,
// never for a script, whose keys are all its own. Without SDL's gamepad
// support the keyboard plays alone.
void start_gamepads();

// One pass of the frame loop up to and including presenting: events (the
// gamepads' turned into keys), simulation and end test, drawing. The caller paces and stops.
void run_frame(Game& game, const std::vector<SDL_Event>& events);
// The same with the frame's events in parts, taken in order: a frame may
// bring more events than the platform's queue holds at once, and none is
// held longer than its part. Each call of `next_part` fills the part it is
// given and says whether there was one.
using EventParts = std::function<bool(std::vector<SDL_Event>& part)>;
void run_frame_in_parts(Game& game, const EventParts& next_part);

// The player's progress and settings: read from `store` once the window is
// open and put in place, written again whenever one changes (the window's
// size when the game ends). What is kept besides the endings found: the
// window's own settings (full screen, size) natively, the music too; the
// page fits the picture itself and keeps the music alone; a script keeps
// only the endings it reaches, so that no setting kept changes its trace.
// Without a store the game keeps nothing.
enum class Keeps { everything, music, endings };

class ProgressKeeper {
public:
    ProgressKeeper(Game& game, std::unique_ptr<ProgressStore> store, Keeps keeps = Keeps::everything);
    ProgressKeeper(const ProgressKeeper&) = delete;
    ProgressKeeper& operator=(const ProgressKeeper&) = delete;
    ~ProgressKeeper();

    // After each frame a person played, numbered from 1.
    void after_frame(long frame);

private:
    bool full_screen() const;

    Game& game_;
    std::unique_ptr<ProgressStore> store_;
    Keeps keeps_;
    const std::string key_;
    Progress kept_;
    RunFrames run_;
    bool recorded_ = false;
    // The run so far was played at less than full speed at some frame.
    bool assisted_ = false;
    int restarts_ = 0;
};

// The whole game with the platform's own events and pacing; the exit status.
// The command line may name a level file to play instead of the resource
// directory's (`--level FILE`); a bad one ends it with status 2.
int play(int argc, char** argv);

}  // namespace orvellin
