// SPDX-License-Identifier: MIT
// Plays a replay script in the real game (its start-up, frame loop and
// drawing, headless) and measures the window every EVERY frames along the
// route, at its last frame and on the title screen: the share of pure-black
// pixels in the top ROWS rows (the view above the HUD). Exit status 1 when any
// share is above MAX_PERCENT, 2 for bad arguments or a bad script.
//
// usage: black_share DATA_DIR SCRIPT MAX_PERCENT ROWS EVERY
#include "app/game.h"
#include "core/files.h"
#include "replay/script.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace orvellin;

namespace {

double black_share(const Game& game, int rows)
{
    const SDL_Surface* surface = game.screen.surface;
    const int h = rows < surface->h ? rows : surface->h;
    long black = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            black += (row[x] & 0xffffff) == 0;
    }
    return h > 0 ? 100.0 * double(black) / (double(h) * surface->w) : 0;
}

struct Tally {
    double max_percent;
    double worst = 0, sum = 0;
    int pictures = 0;
    int status = 0;

    void add(const std::string& what, double share)
    {
        std::printf("%s: %.2f %% pure black\n", what.c_str(), share);
        sum += share;
        ++pictures;
        worst = share > worst ? share : worst;
        if (share > max_percent)
            status = 1;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s DATA_DIR SCRIPT MAX_PERCENT ROWS EVERY\n", argv[0]);
        return 2;
    }
    std::string text;
    if (std::string failure = read_text_file(argv[2], SCRIPT_TEXT, text); !failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], failure.c_str());
        return 2;
    }
    const Script script = parse_script(text);
    Tally tally{std::atof(argv[3])};
    const int rows = std::atoi(argv[4]);
    const long every = std::atol(argv[5]);
    if (chdir(argv[1]) != 0 || every <= 0) {
        std::fprintf(stderr, "%s: cannot play there\n", argv[1]);
        return 2;
    }
    {
        Game title;
        start_game(title);
        run_frame(title, {});
        tally.add("title", black_share(title, rows));
    }
    Game game;
    start_game(game);
    const long frames = play_script(script, [&](const ScriptPlayer& player) {
        game.script_held = player.held();
        run_frame(game, player.events());
        if (player.frame() % every == 0)
            tally.add("frame " + std::to_string(player.frame()), black_share(game, rows));
        return game.session->state().run;
    });
    tally.add("last frame " + std::to_string(frames), black_share(game, rows));
    std::printf("mean %.2f %%, worst %.2f %% over %d pictures (at most %.2f %% allowed)\n",
                tally.sum / tally.pictures, tally.worst, tally.pictures, tally.max_percent);
    return tally.status;
}
