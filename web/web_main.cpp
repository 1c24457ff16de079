// SPDX-License-Identifier: MIT
// Browser only: the game's entry point in a web page. The game is the native
// one (start-up, run_frame, drawing); what differs is the loop around it. A
// page may not sleep, so the browser calls `frame` on every display refresh
// (or on a timer while the picture stands: see coast_if_still) and
// FrameSteps says how many game frames are due; each is one run_frame, as in
// the native loop. With `--replay SCRIPT [SPEED]` the page plays a
// replay script instead of the keyboard (SPEED times as fast, up to
// FrameSteps::MOST) and prints the last frame's trace line when it ends;
// with `--level FILE` (before it) it plays the level in FILE, as the native
// game does: a level from a link or from the level editor.

#include "app/game.h"
#include "app/input.h"
#include "core/error.h"
#include "core/files.h"
#include "frame_steps.h"
#include "touch_controls.h"
#include "replay/script.h"
#include "replay/trace.h"
#include "sim/entities.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

// EM_ASM's JavaScript names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

using namespace orvellin;

// The page's storage, which keeps the progress in the file's own format. A
// browser that refuses it (storage off, or full) keeps nothing, and says so.
EM_JS(int, page_kept_length, (const char* key), {
    try {
        const text = localStorage.getItem(UTF8ToString(key));
        return text === null ? -1 : lengthBytesUTF8(text);
    } catch (e) {
        return -1;
    }
});
EM_JS(void, page_kept_read, (const char* key, char* into, int size), {
    stringToUTF8(localStorage.getItem(UTF8ToString(key)) || '', into, size);
});
EM_JS(int, page_keep, (const char* key, const char* text), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, page_forget, (const char* key), {
    try {
        localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

namespace {

// Where the page's packed data is mounted (see build-web.sh).
constexpr const char* DATA_DIR = "/orvellin";

// A replay script played through the browser's callbacks, a frame at a time;
// the page takes no pictures, so its shots are passed over.
struct ScriptedPlay {
    explicit ScriptedPlay(Script script_) : script(std::move(script_)), player(script) {}
    Script script;
    ScriptPlayer player;
};

struct Page {
    Game game;
    FrameSteps steps;
    TouchControls touch;
    std::unique_ptr<ScriptedPlay> replay;
    // A person's game keeps its progress; a replay keeps nothing.
    std::unique_ptr<ProgressKeeper> keeper;
    double speed = 1;
    long frame = 0;
    bool over = false;
    // Not asking the browser for refreshes: see rest_if_still.
    bool resting = false;
    // Running on a timer in place of refreshes: see coast_if_still.
    bool coasting = false;
    int pictures = 0;   // pictures the canvas had, as last seen
    int unchanged = 0;  // refreshes in a row that brought it none
};

Page* page = nullptr;

// The progress as the page keeps it: one item of its storage, set aside
// under a second when it is damaged. What it says goes to the console only:
// the page takes a line that starts with the game's name for the game's end.
class PageStorage final : public ProgressStore {
public:
    Progress load() override
    {
        const int length = page_kept_length(KEY);
        std::string text(length < 0 ? 0 : static_cast<size_t>(length), '\0');
        if (length > 0)
            page_kept_read(KEY, text.data(), length + 1);
        std::ostringstream said;
        Progress progress = load_kept(length < 0 ? nullptr : &text, KEY, [&text] {
            if (!page_keep(ASIDE, text.c_str()))
                return std::string("it could not be set aside");
            page_forget(KEY);
            return std::string("set aside as ") + ASIDE;
        }, said);
        if (!said.str().empty())
            std::cerr << "note: " << said.str().substr(said.str().find(' ') + 1) << std::flush;
        return progress;
    }
    bool save(const Progress& progress) override
    {
        if (page_keep(KEY, progress_text(progress).c_str()))
            return true;
        if (!said_)
            std::cerr << "note: the page's storage cannot keep progress; the game plays on without it" << std::endl;
        said_ = true;
        return false;
    }

private:
    static constexpr const char* KEY = "orvellin-progress";
    static constexpr const char* ASIDE = "orvellin-progress.damaged";
    bool said_ = false;
};

void finish(int status)
{
    if (page->replay && status == 0 && page->frame > 0)
        std::cout << trace_line(page->game, page->frame) << std::endl;
    page->over = true;
    emscripten_cancel_main_loop();
    // The game stays open: the page keeps showing its last picture (closing
    // SDL's window would shrink the canvas to nothing) and the end music
    // plays out. The page is done with it; a new game reloads the page.
    // Quit from a screen other than the end leaves a picture that would
    // look like a game still waiting: the page says so (`quit`).
    const bool quit = !page->game.session->state().run && page->game.session->state().screen != ScreenState::end;
    EM_ASM(
        {
            if (Module.onGameEnd)
                Module.onGameEnd($0, $1 !== 0);
        },
        status, quit ? 1 : 0);
}

// A still screen (the title, a paused game) changes only when the player
// does something, and asking the browser for 60 refreshes a second to find
// that out costs more than the game's whole frame: the page stops asking
// until one of its events wakes the game (orvellin_wake). Not with a gamepad
// open, whose buttons only polling sees, nor in a replay, whose every frame
// is the script's. Only after a frame that ran, with no event left for the
// next: an event that came in a refresh owing no frame would wait for the
// one after it.
void rest_if_still(int frames_run)
{
    Game& game = page->game;
    if (page->replay || frames_run == 0 || !game.gamepads.open.empty() || game.still_shown != game.session->state().screen ||
        SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        return;
    page->resting = true;
    emscripten_pause_main_loop();
}

// Back to the display's refreshes, in step with which a moving picture is
// shown evenly.
void stop_coasting()
{
    page->coasting = false;
    page->unchanged = 0;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

// In play the picture often stands for a while as the game runs on (the
// knight waiting, or walking into a wall), and a refresh callback costs the
// browser more than the game's frame: after two refreshes that brought the
// canvas no new picture, the game runs on a plain timer at its own rate
// instead. The first new picture goes back to the refreshes; it is shown at
// most one refresh late, which a sprite changing a few times a second never
// shows. Not while the page is hidden, which stops its frames.
constexpr int STILL_REFRESHES = 2;
constexpr int TIMER_MS = 16;

void coast_if_still()
{
    const int pictures = EM_ASM_INT({ return Module.pictures | 0; });
    if (pictures != page->pictures) {
        page->pictures = pictures;
        if (page->coasting)
            stop_coasting();
        page->unchanged = 0;
        return;
    }
    if (page->coasting || page->resting || page->replay || ++page->unchanged < STILL_REFRESHES ||
        EM_ASM_INT({ return document.hidden ? 1 : 0; }))
        return;
    page->coasting = true;
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, TIMER_MS);
}

void frame()
{
    try {
        // The assist's speed, fewer frames a second of the same frames.
        page->steps.frames_per_second = FPS * page->game.session->state().controls.speed / 100.0;
        int due = page->steps.due(emscripten_get_now() * page->speed);
        for (int i = 0; i < due; ++i) {
            std::vector<SDL_Event> events = poll_events();
            if (page->replay) {
                // The keyboard has no say in a replay.
                ScriptPlayer& player = page->replay->player;
                ScriptPlayer::Step step;
                while ((step = player.next()) == ScriptPlayer::Step::shot) {}
                if (step == ScriptPlayer::Step::end)
                    return finish(0);
                events = player.events();
                page->game.script_held = player.held();
            }
            run_frame(page->game, events);
            ++page->frame;
            if (page->keeper)
                page->keeper->after_frame(page->frame);
            if (page->frame == 1)
                EM_ASM({
                    if (Module.onFirstFrame)
                        Module.onFirstFrame();
                });
            if (!page->game.session->state().run)
                return finish(0);
        }
        rest_if_still(due);
        coast_if_still();
    } catch (const std::exception& error) {
        std::cerr << "orvellin: " << error.what() << std::endl;
        finish(1);
    }
}

}  // namespace

extern "C" {
// The page's view of the game, for its own tests: the knight's position and
// the screen (0 title, 1 game, 2 pause, 3 end; -1 once the game has ended).
EMSCRIPTEN_KEEPALIVE int orvellin_knight_x()
{
    return page && !page->over ? static_cast<int>(page->game.session->state().knight.rect.x) : -1;
}
EMSCRIPTEN_KEEPALIVE int orvellin_screen()
{
    return page && !page->over ? static_cast<int>(page->game.session->state().screen) : -1;
}
EMSCRIPTEN_KEEPALIVE int orvellin_knight_y()
{
    return page && !page->over ? static_cast<int>(page->game.session->state().knight.rect.y) : -1;
}
EMSCRIPTEN_KEEPALIVE long orvellin_frames()
{
    return page ? page->frame : -1;
}
// Something happened in the page that the game may see: a resting game
// runs again, from the next refresh, owing no frames for its rest; a
// coasting one goes back to the refreshes, as what happened may well move
// the picture (or hide the page).
EMSCRIPTEN_KEEPALIVE void orvellin_wake()
{
    if (!page || page->over)
        return;
    if (page->coasting)
        stop_coasting();
    if (!page->resting)
        return;
    page->resting = false;
    page->steps = FrameSteps{};
    emscripten_resume_main_loop();
}
EMSCRIPTEN_KEEPALIVE int orvellin_resting()
{
    return page && page->resting ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int orvellin_coasting()
{
    return page && page->coasting ? 1 : 0;
}
// The page's touch controls (TouchControls::Control): a finger down or up.
EMSCRIPTEN_KEEPALIVE void orvellin_touch(int control, int down)
{
    if (!page || page->over || page->replay || control < 0 || control >= TouchControls::count)
        return;
    orvellin_wake();
    if (down) {
        SDL_Event event = page->touch.press(control);
        SDL_PushEvent(&event);
    } else {
        page->touch.release(control);
    }
}
}

int main(int argc, char** argv)
{
    try {
        if (chdir(DATA_DIR) != 0)
            throw GameError(std::string(DATA_DIR) + ": the game's data is missing");
        page = new Page;
        // The page alone writes the arguments (page.js).
        int arg = 1;
        if (arg + 1 < argc && std::string(argv[arg]) == "--level") {
            page->game.level_file = argv[arg + 1];
            arg += 2;
        }
        if (arg + 1 < argc && std::string(argv[arg]) == "--replay") {
            std::string text;
            std::string failure = read_text_file(argv[arg + 1], SCRIPT_TEXT, text);
            if (!failure.empty())
                throw GameError(std::string(argv[arg + 1]) + ": " + failure);
            page->replay = std::make_unique<ScriptedPlay>(parse_script(text));
            // 1 to FrameSteps::MOST times as fast; beyond that the frames
            // would only be let go.
            if (arg + 2 < argc) {
                const double wanted = std::atof(argv[arg + 2]);
                page->speed = std::isfinite(wanted) ? std::clamp(wanted, 1.0, double(FrameSteps::MOST)) : 1.0;
            }
        }
        start_game(page->game);
        if (!page->replay) {
            start_gamepads();
            Game& game = page->game;
            // On a touch screen the legend names the page's buttons by the
            // arrows they show, not keys the player may not have.
            if (EM_ASM_INT({ return document.body.classList.contains('touch') ? 1 : 0; }))
                game.legend_keys = KeyLabels{"\u25C0", "\u25B6", "\u25B2", "\u25BC"};
            game.read_other_held = [] { return page->touch.read(); };
            // The page fits the picture itself: the window's size and full
            // screen are not the game's to keep here.
            page->keeper = std::make_unique<ProgressKeeper>(game, std::make_unique<PageStorage>(), Keeps::music);
        }
    } catch (const std::exception& error) {
        std::cerr << "orvellin: " << error.what() << std::endl;
        delete page;
        page = nullptr;
        EM_ASM({
            if (Module.onGameEnd)
                Module.onGameEnd(1);
        });
        return 1;
    }
    // 0 frames per second: called on every display refresh.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
