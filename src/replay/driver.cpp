// SPDX-License-Identifier: MIT
#include "replay/driver.h"

#include "app/game.h"
#include "app/input.h"
#include "core/error.h"
#include "core/files.h"
#include "replay/pictures.h"
#include "replay/script.h"
#include "replay/trace.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvellin {

namespace {

struct Options {
    bool realtime = false;
    // With --last only the final frame is written: a long run is then
    // measured for the game's own cost, not the trace's.
    bool last_only = false;
    // Where `shot` writes its pictures: "" for the working directory.
    std::string shots;
    bool shots_given = false;
    // Where the run's ending is kept as a player's is; none: nothing is
    // written, so that a script never touches a player's progress.
    std::string save_dir;
    std::string script_path;
};

bool parse_options(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--realtime" && !options.realtime && options.script_path.empty())
            options.realtime = true;
        else if (arg == "--last" && !options.last_only && options.script_path.empty())
            options.last_only = true;
        else if (arg == "--shots" && !options.shots_given && options.script_path.empty() && i + 1 < argc &&
                 argv[i + 1][0] != '\0') {
            options.shots = argv[++i];
            options.shots_given = true;
        } else if (arg == "--save-dir" && options.save_dir.empty() && options.script_path.empty() && i + 1 < argc &&
                   argv[i + 1][0] != '\0') {
            options.save_dir = argv[++i];
        } else if (options.script_path.empty() && !arg.empty() && (arg == "-" || arg[0] != '-'))
            options.script_path = arg;
        else
            return false;
    }
    return !options.script_path.empty();
}

// A frame's events, through the platform's queue like a person's keys, in
// parts of as many as the queue holds (some 65,000): each part is taken out
// and played before the next is queued, so a frame gets every one of its
// events, in order, however many there are, and holds no more than a part.
EventParts deliver(const QueuedEvents& events)
{
    return [at = events.begin(), end = events.end(), first = true](std::vector<SDL_Event>& part) mutable {
        if (at == end && !first)
            return false;
        first = false;
        size_t queued = 0;
        for (; at != end; ++at, ++queued) {
            SDL_Event event = *at;
            if (SDL_PushEvent(&event) != 1)
                break;
        }
        if (at != end && queued == 0)
            throw GameError(std::string("cannot queue a scripted event: ") + SDL_GetError());
        part = poll_events();
        return true;
    };
}

// The script as an error message names it.
std::string script_name(const std::string& path)
{
    return path == "-" ? "standard input" : path;
}

// Reads and checks the script; false after saying on `err` why it is refused.
bool read_script(const std::string& path, Script& script, std::ostream& err)
{
    std::string text;
    std::string failure;
    if (path == "-")
        failure = read_text_stream(STDIN_FILENO, SCRIPT_TEXT, text);
    else
        failure = read_text_file(path, SCRIPT_TEXT, text);
    std::string name = script_name(path);
    if (!failure.empty()) {
        err << "orvellin-replay: " << name << ": cannot read the script: " << failure << '\n';
        return false;
    }
    try {
        script = parse_script(text);
    } catch (const ScriptError& e) {
        err << "orvellin-replay: " << name << ": bad " << e.what() << '\n';
        return false;
    }
    return true;
}

// Plays the script in the started game; the trace goes to `out`.
void play_script(Game& game, const Script& script, const Options& options, std::ostream& out, ProgressKeeper& keeper)
{
    const auto take_shot = [&](const ScriptPlayer& player) {
        try {
            save_shot(game.screen.surface, options.shots, player.shot());
        } catch (const ShotRefused& refused) {
            out.flush();
            throw script_line_error(player.shot_line(), "shot " + player.shot(), refused.what());
        }
    };
    const long frames = orvellin::play_script(
        script,
        [&](const ScriptPlayer& player) {
            game.script_held = player.held();
            run_frame_in_parts(game, deliver(player.queued()));
            keeper.after_frame(player.frame());
            if (!options.last_only)
                out << trace_line(game, player.frame()) << '\n';
            if (options.realtime)
                wait_for_next_frame(game.clock, game.session->state().controls.speed);
            return game.session->state().run;
        },
        take_shot);
    if (options.last_only && frames > 0)
        out << trace_line(game, frames) << '\n';
    out.flush();
}

}  // namespace

int replay_main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        err << "usage: orvellin-replay [--realtime] [--last] [--shots DIR] [--save-dir DIR] SCRIPT\n";
        return 2;
    }
    Script script;
    if (!read_script(options.script_path, script, err))
        return 2;

    // Headless unless the caller asks to watch or listen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    try {
        Game game;
        start_game(game);
        ProgressKeeper keeper(game,
                              options.save_dir.empty() ? nullptr : std::make_unique<ProgressFile>(options.save_dir, err),
                              Keeps::endings);
        play_script(game, script, options, out, keeper);
        return 0;
    } catch (const ScriptError& error) {
        err << "orvellin-replay: " << script_name(options.script_path) << ": bad " << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        out.flush();
        err << "orvellin: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace orvellin
