// SPDX-License-Identifier: MIT
#include "app/game.h"

#include "app/input.h"
#include "app/keys.h"
#include "app/level_pack.h"
#include "core/error.h"
#include "core/files.h"
#include "core/resources.h"
#include "draw/images.h"
#include "draw/pause.h"
#include "draw/scene.h"
#include "draw/screens.h"
#include "sim/entities.h"
#include "sim/level.h"
#include "sim/level_checks.h"
#include "sim/rules.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace orvellin {

Game::~Game()
{
    // What the media layer made goes before the layer itself stops.
    music.close();
    refusal_sound.reset();
    gamepads.close();
    fonts.close();
    level_pictures.made.clear();
    screen.rendered.clear();
    presenter.picture.reset();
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
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!game.window)
        throw GameError(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowIcon(game.window, icon);
    SDL_SetWindowTitle(game.window, "Orvellin");
    SDL_ShowWindow(game.window);
    game.screen.surface = SDL_GetWindowSurface(game.window);
    if (!game.screen.surface)
        throw GameError(std::string("cannot draw on the window: ") + SDL_GetError());
    game.presenter = Presenter{};
    fit_to_window(game.window, game.presenter, game.screen);
}

}  // namespace

void start_game(Game& game)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw GameError(std::string("cannot start SDL: ") + SDL_GetError());
    game.sdl_ready = true;
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0)
        throw GameError(std::string("cannot start the text layer: ") + TTF_GetError());

    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048) != 0)
        throw GameError(std::string("cannot open the audio mixer: ") + Mix_GetError() +
                        "; no sound device? SDL_AUDIODRIVER=dummy plays without sound");
    game.mixer_open = true;
    game.refusal_sound = make_refusal_sound();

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

    game.end_music = resource_path("soundtrack/music_end.mp3");
    game.music.play(resource_path("soundtrack/music_backround.mp3"), -1);

    game.fonts.open();

    const std::string level = game.level_file.empty() ? resource_path("map.txt") : game.level_file;
    if (std::string failure = read_text_file(level, LEVEL_TEXT, game.level_text); !failure.empty())
        throw GameError(level + ": " + failure);
    auto list = std::make_shared<const LevelList>(read_level_list(resource_path(PACK_FOLDER), game.own_levels));
    game.session = std::make_unique<Session>(std::make_shared<const Level>(load_level_text(game.level_text, level)),
                                             std::move(list));
    game.restarts_seen = 0;
}

namespace {

// How long, and how far to each side, the badge shakes when S is refused:
// two of the art's 4-pixel steps, so it stays on the art's grid.
constexpr int REFUSED_FRAMES = 16;
constexpr int REFUSED_SHAKE = 8;
// How long her box says why: a second, long enough to read.
constexpr int REFUSAL_WORDS_FRAMES = FPS;

// Notes a press of the gift key that the rules will turn down because the
// knight carries a gift where it may not be set down.
// Read as the frame begins, before any of its events is taken: whether a
// press of the gift key would be turned down and why, and whether the
// refusal is heard (quiet with the music: M silences the game, not just its
// tune).
struct Refused {
    Refusal why;
    bool heard;
};

Refused refusal_of(const Game& game)
{
    Session& s = *game.session;
    return {s.state().screen == ScreenState::game ? set_down_refusal(s.level(), s.state()) : Refusal::none,
            game.refusal_sound && s.state().controls.music_on};
}

void note_refusal(Game& game, const std::vector<SDL_Event>& events, Refused refused)
{
    if (refused.why == Refusal::none)
        return;
    for (const SDL_Event& event : events)
        if (is_give_key(event)) {
            game.refused_frames = REFUSED_FRAMES;
            game.refusal = refused.why;
            game.refusal_frames = REFUSAL_WORDS_FRAMES;
            if (refused.heard)
                Mix_PlayChannel(-1, game.refusal_sound.get(), 0);
        }
}

// Why the last S was refused, while her box says so: until a second has
// passed, or the gift is set down after all (her answer shows then).
Refusal refusal_shown(const Game& game)
{
    return game.refusal_frames > 0 && game.session->state().knight.carrying >= 0 ? game.refusal : Refusal::none;
}

// The badge's sideways offset this frame: quick swings to each side,
// starting with the frame of the refusal.
int badge_shake(int frames_left)
{
    static constexpr int SWING[] = {1, 0, -1, 0};
    return frames_left > 0 ? SWING[frames_left % 4] * REFUSED_SHAKE : 0;
}

// What the player found in each listed level.
std::vector<FoundEndings> found_endings(const Game& game)
{
    const LevelList& list = game.session->list();
    std::vector<FoundEndings> found(list.size());
    if (!game.progress)
        return found;
    for (size_t i = 0; i < list.size(); ++i)
        if (auto kept = game.progress->endings.find(list[i].key);
            !list[i].key.empty() && kept != game.progress->endings.end())
            found[i] = kept->second;
    return found;
}

}  // namespace

// The ending the list marks new beside the highlighted level, if any.
std::optional<Ending> marked_ending(const Game& game)
{
    const LevelList& list = game.session->list();
    const int chosen = game.session->state().list.choice;
    if (chosen < 0 || static_cast<size_t>(chosen) >= list.size() || list[static_cast<size_t>(chosen)].key != game.newest_key)
        return std::nullopt;
    return game.newest;
}

// K at the title, or the pause menu's controls line chosen: the shell's
// page, which the game's state never sees.
bool opens_controls(const Game& game, const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || is_window_key(event))
        return false;
    const State& state = game.session->state();
    return (state.screen == ScreenState::start && event.key.keysym.sym == SDLK_k) ||
        (state.screen == ScreenState::pause && state.controls.choice == PauseChoice::controls && is_choose_key(event));
}

// One event, to the controls page while it stands, else to the game.
void take_event(Game& game, const SDL_Event& event)
{
    if (game.controls_page && event.type != SDL_QUIT) {
        if (!take_controls_event(*game.controls_page, event, knight_keys(), pad_buttons()))
            game.controls_page.reset();
    } else if (opens_controls(game, event)) {
        game.controls_page.emplace();
    } else if (const std::optional<Press> press = press_of(event)) {
        game.session->take({*press});
    }
}

// The legend's names for the knight's keys where the player put them.
KeyLabels legend_keys(const Game& game)
{
    const KnightKeys& k = knight_keys();
    return game.legend_keys.value_or(key_labels({k.left, k.right, k.jump, k.give}));
}

void start_gamepads()
{
    // The pads already plugged in arrive as events on the next frames. Should
    // SDL have no gamepad support here, the keyboard plays alone.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_ClearError();
}

namespace {

// The screen the frame shows (the controls page over all), drawn onto the
// window's surface.
void draw_screen(Game& game)
{
    Session& session = *game.session;
    if (game.controls_page) {
        draw_controls(game.screen, game.fonts, controls_lines(knight_keys(), pad_buttons()), CONTROLS_LINES,
                      game.controls_page->choice, controls_foot(*game.controls_page, knight_keys()));
        return;
    }
    const bool in_level = session.state().screen == ScreenState::game || session.state().screen == ScreenState::pause;
    const bool set_down_here = in_level && can_set_down(session.level(), session.state());
    switch (session.state().screen) {
    case ScreenState::start: draw_start(game.screen, game.fonts, session.state().list.count > 0); break;
    case ScreenState::levels:
        draw_level_list(game.screen, game.fonts, session.list(), session.state().list, found_endings(game),
                        marked_ending(game), game.level_pictures);
        break;
    case ScreenState::game: {
        // Reduced motion stills the shake; the refusal's words still show.
        const int shake = session.state().controls.reduced_motion ? 0 : badge_shake(game.refused_frames);
        draw_world(game.screen, game.scene, game.fonts, session.level(), session.state(), set_down_here, shake,
                   refusal_shown(game), legend_keys(game));
        if (game.refused_frames > 0)
            --game.refused_frames;
        if (game.refusal_frames > 0)
            --game.refusal_frames;
        break;
    }
    case ScreenState::pause:
        draw_pause(game.screen, game.scene, game.fonts, session.level(), session.state(), set_down_here,
                   legend_keys(game));
        break;
    case ScreenState::end:
        // The count takes in this frame; the hint shows once a key could
        // close the screen on the next.
        draw_end(game.screen, game.fonts, session.state(), session.state().end_frames > END_SCREEN_GRACE);
        break;
    }
}

}  // namespace

void run_frame(Game& game, const std::vector<SDL_Event>& platform_events)
{
    bool given = false;
    run_frame_in_parts(game, [&](std::vector<SDL_Event>& part) {
        if (given)
            return false;
        part = platform_events;
        return given = true;
    });
}

void run_frame_in_parts(Game& game, const EventParts& next_part)
{
    const Refused refusal = refusal_of(game);
    bool window_changed = false;
    bool any_event = false;
    for (std::vector<SDL_Event> part; next_part(part);) {
        const std::vector<SDL_Event> events = game.gamepads.take(part);
        any_event = any_event || !events.empty();
        note_refusal(game, events, refusal);
        for (const SDL_Event& event : events) {
            if (is_window_key(event))
                toggle_full_screen(game.window);
            window_changed = window_changed || event.type == SDL_WINDOWEVENT;
            take_event(game, event);
        }
        // A restart put the level back: what the drawing kept of it goes.
        if (game.session->restarts != game.restarts_seen) {
            game.restarts_seen = game.session->restarts;
            game.scene = SceneIndex{};
            game.refused_frames = 0;
            game.refusal_frames = 0;
        }
    }
    Session& session = *game.session;
    // Read once the frame's events are in, which the pads' state follows,
    // and only for a frame in which the knight moves.
    HeldKeys held;
    if (session.state().screen == ScreenState::game) {
        if (game.script_held)
            held = *game.script_held;
        else
            held = either(either(keyboard_held_keys(), game.gamepads.held()),
                          game.read_other_held ? game.read_other_held() : HeldKeys{});
    }
    if (session.finish(held))
        game.music.play(game.end_music, 1);
    game.music.set_on(session.state().controls.music_on);

    const SDL_Surface* drawn_on = game.screen.surface;
    fit_to_window(game.window, game.presenter, game.screen, window_changed);
    // A still screen costs nothing until something may have changed it.
    const bool still = session.state().screen == ScreenState::start || session.state().screen == ScreenState::pause ||
        session.state().screen == ScreenState::levels;
    if (still && game.still_shown == session.state().screen && !any_event && !window_changed && game.screen.surface == drawn_on)
        return;
    game.still_shown = still ? std::optional<ScreenState>(session.state().screen) : std::nullopt;
    draw_screen(game);
    present(game.window, game.presenter, game.screen);
}

namespace {

constexpr const char* USAGE = "usage: orvellin [--level FILE]";

// Of the file's first bytes, how many may be control characters (other than
// the blanks a text holds) before it is taken for a program or a picture
// rather than a level: a text has none, a binary file very many.
constexpr size_t SNIFFED_BYTES = 4096;
constexpr size_t MOST_CONTROL_PERCENT = 10;

size_t control_bytes(std::string_view start)
{
    size_t count = 0;
    for (unsigned char c : start)
        count += (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7F;
    return count;
}

// A level named on the command line is the player's own: before it plays,
// what the level checks find odd in it is said on standard error, one line
// each, and a file that is plainly not text is refused (GameError). The game
// still plays every file the loader takes.
void say_what_is_odd(const std::string& file)
{
    std::string text;
    if (!read_text_file(file, LEVEL_TEXT, text).empty())
        return;  // the loader says why, in its own words
    const std::string_view start = std::string_view(text).substr(0, SNIFFED_BYTES);
    // Text written in UTF-16 is half zero bytes, and still text.
    const bool utf16 = start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
    const size_t control = control_bytes(start);
    if (!utf16 && control * 100 > start.size() * MOST_CONTROL_PERCENT)
        throw GameError(file + ": this is not a level file: " + std::to_string(control) + " of its first " +
                        std::to_string(start.size()) + " bytes are control characters, as in a program or a " +
                        "picture, not in a text of the game's letters");
    const LevelCheck check = check_level(text, file);
    if (check.width == 0 && check.height == 0)
        return;  // refused: the loader says why when the game starts
    for (const LevelProblem& problem : check.problems) {
        std::cerr << "orvellin: " << file << ": ";
        if (problem.row >= 0)
            std::cerr << "row " << problem.row + 1 << ", column " << problem.column + 1 << ": ";
        std::cerr << problem.text << '\n';
    }
}

}  // namespace

namespace {

KnightKeys keys_of(const Progress& progress)
{
    const auto at = [&](size_t i) { return static_cast<SDL_Scancode>(progress.keys[i]); };
    return {at(0), at(1), at(2), at(3)};
}

PadButtons pads_of(const Progress& progress)
{
    return {static_cast<SDL_GameControllerButton>(progress.pad[0]),
            static_cast<SDL_GameControllerButton>(progress.pad[1])};
}

}  // namespace

ProgressKeeper::ProgressKeeper(Game& game, std::unique_ptr<ProgressStore> store, Keeps keeps)
    : game_(game), store_(std::move(store)), keeps_(keeps), key_(level_key(game.level_text))
{
    if (!store_)
        return;
    kept_ = store_->load();
    game.progress = &kept_;
    if (keeps_ == Keeps::endings)
        return;
    Controls& controls = game.session->state().controls;
    controls.music_on = kept_.music_on;
    controls.speed = kept_.speed;
    controls.reduced_motion = kept_.reduced_motion;
    knight_keys() = keys_of(kept_);
    pad_buttons() = pads_of(kept_);
    if (keeps_ != Keeps::everything)
        return;
    if (kept_.full_screen)
        toggle_full_screen(game.window);
    else if (kept_.window_width > 0 && kept_.window_height > 0)
        SDL_SetWindowSize(game.window, kept_.window_width, kept_.window_height);
}

ProgressKeeper::~ProgressKeeper()
{
    if (game_.progress == &kept_)
        game_.progress = nullptr;
    if (!store_ || keeps_ != Keeps::everything || full_screen())
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(game_.window, &width, &height);
    if (width != kept_.window_width || height != kept_.window_height) {
        kept_.window_width = width;
        kept_.window_height = height;
        store_->save(kept_);
    }
}

bool ProgressKeeper::full_screen() const
{
    return keeps_ == Keeps::everything && (SDL_GetWindowFlags(game_.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void ProgressKeeper::after_frame(long frame)
{
    if (!store_)
        return;
    const State& state = game_.session->state();
    if (game_.session->restarts != restarts_) {
        // The level put back from the pause, or another level: a run starts
        // again, now if the level is in play.
        restarts_ = game_.session->restarts;
        run_ = RunFrames{};
        recorded_ = false;
        assisted_ = false;
    }
    run_.after_frame(state, frame);
    if (run_.left_title == 0)
        assisted_ = false;
    else if (!run_.ended && state.controls.speed < 100)
        assisted_ = true;
    bool changed = false;
    if (run_.ended && !recorded_) {
        recorded_ = true;
        const ListedLevel* picked = game_.session->picked();
        const std::string& key = picked ? picked->key : key_;
        changed = kept_.reached(key, ending_of(state.delivered), run_.frames(), assisted_);
        if (changed) {
            game_.newest_key = key;
            game_.newest = ending_of(state.delivered);
        }
    }
    if (keeps_ != Keeps::endings &&
        (state.controls.music_on != kept_.music_on || state.controls.speed != kept_.speed ||
         state.controls.reduced_motion != kept_.reduced_motion || knight_keys() != keys_of(kept_) ||
         pad_buttons() != pads_of(kept_) ||
         full_screen() != kept_.full_screen)) {
        const KnightKeys& keys = knight_keys();
        kept_.keys = {keys.left, keys.right, keys.jump, keys.give};
        kept_.pad = {pad_buttons().jump, pad_buttons().give};
        kept_.music_on = state.controls.music_on;
        kept_.speed = state.controls.speed;
        kept_.reduced_motion = state.controls.reduced_motion;
        kept_.full_screen = full_screen();
        changed = true;
    }
    if (changed)
        store_->save(kept_);
}

int play(int argc, char** argv)
{
    std::string level_file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << USAGE << "\n"
                      << "Plays the level in FILE (the game's letters, as in map.txt) instead of the\n"
                      << "resource directory's map.txt; the rest of the data still comes from there.\n";
            return EXIT_SUCCESS;
        }
        if (arg == "--level" && i + 1 < argc && argv[i + 1][0] != '\0' && level_file.empty()) {
            level_file = argv[++i];
            continue;
        }
        std::cerr << "orvellin: "
                  << (arg == "--level" ? (level_file.empty() ? "--level wants a file" : "--level given twice")
                                       : "unknown argument \"" + arg + "\"")
                  << " (" << USAGE << ")\n";
        return 2;
    }
    try {
        // Started outside its data folder, every file would be missing:
        // say where the game looked and how it is meant to start.
        if (std::error_code ec; !std::filesystem::is_directory(resource_path("sprites"), ec))
            throw GameError("no game data in " + resource_dir() + " (it holds no sprites folder): start the game " +
                            "with ./play.sh in the game's folder, or run the installed orvellin");
        if (!level_file.empty())
            say_what_is_odd(level_file);
        const std::string folder = progress_folder();
        Game game;
        game.level_file = level_file;
        if (!folder.empty())
            game.own_levels = folder + (folder.ends_with('/') ? "" : "/") + PACK_FOLDER;
        start_game(game);
        start_gamepads();
        ProgressKeeper keeper(game, folder.empty() ? nullptr : std::make_unique<ProgressFile>(folder, std::cerr));
        for (long frame = 1;; ++frame) {
            run_frame(game, poll_events());
            keeper.after_frame(frame);
            wait_for_next_frame(game.clock, game.session->state().controls.speed);
            if (!game.session->state().run)
                break;
        }
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << "orvellin: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}

}  // namespace orvellin
