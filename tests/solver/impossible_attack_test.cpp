// SPDX-License-Identifier: MIT
// The solver's impossible answers attacked with the game's own frame: an
// ending it proves out of reach must never come up on the end screen, how
// ever the keys are played. Hand routes through motion a tile fill easily
// misses, then many small random levels played by random and greedy keys.

#include "play.h"

#include "app/key_events.h"
#include "app/keys.h"
#include "replay/script.h"
#include "sim/entities.h"
#include "sim/level.h"
#include "sim/rules.h"
#include "sim/sizes.h"
#include "solver/solver.h"
#include "solver/wanted.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace orvellin::testing {
namespace {

// The sanitizers' build runs several times slower, so it attacks fewer
// levels with fewer scripts.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SLOW_BUILD = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool SLOW_BUILD = true;
#else
constexpr bool SLOW_BUILD = false;
#endif
#else
constexpr bool SLOW_BUILD = false;
#endif

struct HandRoute {
    const char* level;  // a fixture, played by the route of the same name
    Ending ending;
};

void PrintTo(const HandRoute& c, std::ostream* out)
{
    *out << c.level << ", " << ending_name(c.ending);
}

class ImpossibleAttackRoutes : public ::testing::TestWithParam<HandRoute> {};

// Each level ends on its ending by the game's own rules, so no proof may
// call that ending impossible.
TEST_P(ImpossibleAttackRoutes, ReachAnEndingNoProofMayRuleOut)
{
    const HandRoute& c = GetParam();
    const std::string level = read_file(std::string(ORVELLIN_FIXTURES_DIR) + "/" + c.level + ".txt");
    Playing run(level);
    long frame = 0;
    for (const Frame& f : frames_of(read_file(std::string(ORVELLIN_SOLVER_ROUTES) + "/" + c.level + ".txt"))) {
        run.frame(f);
        ++frame;
        if (run.state().screen == ScreenState::end)
            break;
    }
    ASSERT_EQ(run.state().screen, ScreenState::end)
        << "the knight stands at " << run.state().knight.rect.x << ", " << run.state().knight.rect.y;
    EXPECT_STREQ(end_message(run.state().delivered), ending_message(c.ending)) << "at frame " << frame;
    EXPECT_EQ(impossible_reason(load_level_text(level, "level.txt"), c.ending), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ImpossibleAttackRoutes,
                         ::testing::Values(HandRoute{"start_in_walls", Ending::tasteful},
                                           HandRoute{"long_fall_through_roof", Ending::tasteful}),
                         [](const auto& info) { return std::string(info.param.level); });

// Deterministic on every platform: the standard distributions are not.
struct Rng {
    std::mt19937 gen;
    int below(int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

using Grid = std::vector<std::string>;

std::string text_of(const Grid& g)
{
    std::string text;
    for (const std::string& row : g)
        text += row + "\n";
    return text;
}

Grid walled(int cols, int rows)
{
    Grid g(static_cast<size_t>(rows), "6" + std::string(static_cast<size_t>(cols - 2), '.') + "7");
    g.front() = g.back() = std::string(static_cast<size_t>(cols), '9');
    return g;
}

char& at(Grid& g, int col, int row)
{
    return g[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

int cols_of(const Grid& g)
{
    return static_cast<int>(g.front().size());
}

int rows_of(const Grid& g)
{
    return static_cast<int>(g.size());
}

// A floor one tile up from the bottom, with pits down to the bottom row.
void floor_with_pits(Grid& g, Rng& rng)
{
    const int row = rows_of(g) - 2;
    for (int c = 1; c < cols_of(g) - 1; ++c)
        at(g, c, row) = '2';
    for (int pits = rng.below(3); pits > 0; --pits) {
        const int from = 1 + rng.below(cols_of(g) - 2), width = 1 + rng.below(3);
        for (int c = from; c < std::min(from + width, cols_of(g) - 1); ++c)
            at(g, c, row) = '.';
    }
}

void platforms(Grid& g, Rng& rng, int count)
{
    for (; count > 0; --count) {
        const int row = 2 + rng.below(rows_of(g) - 4), from = 1 + rng.below(cols_of(g) - 2);
        const int length = 1 + rng.below(5);
        for (int c = from; c < std::min(from + length, cols_of(g) - 1); ++c)
            at(g, c, row) = rng.chance(80) ? '2' : '5';
    }
}

// A ring of walls round a room two or three tiles each way, `inside` at its
// bottom left, and sometimes one tile of the ring left out.
void boxed(Grid& g, Rng& rng, char inside, int top)
{
    const int w = 2 + rng.below(2), h = 2 + rng.below(2);
    const int c = rng.below(std::max(1, cols_of(g) - w - 1));
    const int r = top + rng.below(std::max(1, rows_of(g) - top - h - 1));
    for (int x = c; x < c + w + 2 && x < cols_of(g); ++x)
        for (int y = r; y < r + h + 2 && y < rows_of(g); ++y) {
            const bool ring = x == c || y == r || x == c + w + 1 || y == r + h + 1;
            at(g, x, y) = ring ? '5' : '.';
        }
    at(g, c + 1, r + h) = inside;
    if (rng.chance(35)) {
        const bool side = rng.chance(50);
        const int along = 1 + rng.below(side ? h : w);
        if (side)
            at(g, rng.chance(50) ? c : c + w + 1, r + along) = '.';
        else
            at(g, c + along, rng.chance(50) ? r : r + h + 1) = '.';
    }
}

// On an empty tile with room for a body of two tiles by two, when one is
// found soon; anywhere at all (in walls too) when `anywhere`.
void loose(Grid& g, Rng& rng, char what, int top, int bottom, bool anywhere)
{
    for (int tries = 0; tries < 200; ++tries) {
        const int c = 1 + rng.below(cols_of(g) - 3);
        const int r = std::max(top, 2) + rng.below(std::max(1, bottom - std::max(top, 2)));
        const bool room = at(g, c, r) == '.' && at(g, c + 1, r) == '.' && at(g, c, r - 1) == '.' &&
            at(g, c + 1, r - 1) == '.';
        if (anywhere || room || tries == 199) {
            at(g, c, r) = what;
            return;
        }
    }
}

// Small walled levels with rooms, pits and platforms, now and then a tall
// or a very deep one (a fall long enough to outrun a tile), a wide one
// (rooms further from her than blocks and set-downs reach), and now and
// then a knight who starts in walls.
Grid random_level(Rng& rng)
{
    const int shape = rng.below(40);
    const bool deep = shape == 0, tall = shape > 0 && shape < 9, wide = shape >= 9 && shape < 16;
    const int cols = wide ? 30 + rng.below(24) : 9 + rng.below(9);
    // A fall through a one-tile floor wants 192 px a frame and a lucky
    // frame, some 357 rows of fall: deep levels lie on both sides of that,
    // so that falls just too short to pass the floor are attacked too.
    const int rows = deep ? 250 + rng.below(400) : tall ? 14 + rng.below(16) : 7 + rng.below(6);
    Grid g = walled(cols, rows);
    floor_with_pits(g, rng);
    const int top = deep ? rows - 10 : 1;
    if (deep) {
        const int roof = top - rng.below(3);
        for (int c = 1; c < cols - 1; ++c)
            at(g, c, roof) = '9';
    } else {
        platforms(g, rng, rng.below(4) + rows / 5 + (wide ? cols / 5 : 0));
    }
    if (rng.chance(60))
        boxed(g, rng, 'y', top);
    else
        loose(g, rng, 'y', top, rows - 2, false);
    for (int gifts = 1 + rng.below(4); gifts > 0; --gifts) {
        const char letter = static_cast<char>('a' + rng.below(static_cast<int>(GIFTS.size())));
        if (rng.chance(50))
            boxed(g, rng, letter, top);
        else
            loose(g, rng, letter, top, rows - 2, false);
    }
    if (deep)
        loose(g, rng, 'x', 2, 6, false);
    else
        loose(g, rng, 'x', 1, rows - 2, rng.chance(15));
    return g;
}

// One game from the title screen, stepped a move at a time, with every
// move kept for the script.
class Game {
public:
    explicit Game(const std::shared_ptr<const Level>& level) : session_(level)
    {
        session_.step({{}, presses_of({key_press_event(SDLK_RETURN)})});
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // True when the game reached the end screen in the move.
    bool play(Move move)
    {
        const Presses s_key = presses_of({key_press_event(SDLK_s)}), none;
        for (int f = 0; f < move.frames; ++f) {
            ++frames_;
            if (session_.step({move.keys, f == 0 && move.press_s ? s_key : none})) {
                move.frames = f + 1;
                moves_.push_back(move);
                return true;
            }
        }
        moves_.push_back(move);
        return false;
    }

    const Level& level() const { return session_.level(); }
    const State& state() const { return session_.state(); }
    long frames() const { return frames_; }
    bool fell_out() const { return state().knight.rect.top() > level().height + 4 * TILE; }

    std::string script() const
    {
        ScriptWriter writer;
        writer.frames(HeldKeys{}, 1, {SDLK_RETURN});
        for (const Move& m : moves_)
            writer.frames(m.keys, m.frames, m.press_s ? std::vector<SDL_Keycode>{SDLK_s} : std::vector<SDL_Keycode>{});
        return writer.text();
    }

private:
    Session session_;
    long frames_ = 1;
    std::vector<Move> moves_;
};

Move random_move(Rng& rng)
{
    static const HeldKeys choices[] = {{}, {true, false, false}, {false, true, false}, {false, false, true},
                                       {true, false, true}, {false, true, true}};
    Move m;
    m.keys = choices[rng.below(6)];
    m.press_s = rng.chance(30);
    m.frames = 1 + rng.below(40);
    return m;
}

// Kinds the ending still lacks after what the princess has.
Kinds still_needed(Ending ending, const State& s)
{
    const Wanted want = wanted(ending);
    const Kinds delivered = s.delivered;
    Kinds need = static_cast<Kinds>(want.every & ~delivered);
    if (want.one_of && !(want.one_of & delivered))
        need = static_cast<Kinds>(need | want.one_of);
    return need;
}

const LyingGift* nearest_gift(const Level& level, const State& s, Kinds kinds)
{
    const LyingGift* best = nullptr;
    long best_distance = LONG_MAX;
    const PixelRect& k = s.knight.rect;
    for (size_t i = 0; i < level.gifts.size(); ++i) {
        const LyingGift& gift = level.gifts[i];
        const long d = std::labs(gift.rect.centerx() - k.centerx()) + std::labs(gift.rect.centery() - k.centery());
        if (s.lying[i] && (kinds & kind_bit(gift.kind)) && d < best_distance) {
            best = &gift;
            best_distance = d;
        }
    }
    return best;
}

// The way a player who wants `target` goes: to the nearest gift it still
// needs (any gift at all when he `hoards`, for the blocks that lift him),
// S on it, to the set-down band on `side` of her, S, then to her; jumping
// when a wall holds him back or the goal lies above, and now and then
// (`noise` percent) anything at all.
struct Greedy {
    Ending target;
    bool hoards;
    int noise;
    int side;
    int last_x = INT_MIN;

    Move next(const Level& level, const State& s, Rng& rng)
    {
        if (rng.chance(noise))
            return random_move(rng);
        const PixelRect& k = s.knight.rect;
        Move m;
        m.frames = 3 + rng.below(8);
        PixelRect goal = *level.princess;
        if (s.knight.carrying >= 0) {
            if (can_set_down(level, s))
                return {{}, true, 1};
            goal.x += side * (SET_DOWN_NEAR + SET_DOWN_FAR) / 2;
        } else if (const LyingGift* gift = nearest_gift(level, s, hoards ? ALL_KINDS : still_needed(target, s))) {
            if (gift->rect.overlaps(k))
                return {{}, true, 1};
            goal = gift->rect;
        }
        const int dx = goal.centerx() - k.centerx();
        m.keys.a = dx < -WALK_SPEED;
        m.keys.d = dx > WALK_SPEED;
        const bool stuck = (m.keys.a || m.keys.d) && k.x == last_x;
        const bool above = goal.bottom() < k.bottom() - TILE / 2;
        m.keys.w = stuck || (above && rng.chance(60)) || rng.chance(5);
        if (above && !m.keys.a && !m.keys.d)
            (rng.chance(50) ? m.keys.a : m.keys.d) = true;
        last_x = k.x;
        return m;
    }
};

struct Claims {
    std::string why[4];       // by ending, as ENDINGS lists them; empty: none
    bool sealed_any = false;  // some reason rests on the fill
};

Claims claims_of(const Level& level)
{
    Claims claims;
    for (size_t e = 0; e < 4; ++e) {
        claims.why[e] = impossible_reason(level, ENDINGS[e]);
        claims.sealed_any = claims.sealed_any || claims.why[e].find("sealed off") != std::string::npos;
    }
    return claims;
}

struct Tally {
    long levels = 0;
    long attacked = 0;
    long claims[4] = {};
    long scripts = 0;
    long frames = 0;
    long faults = 0;
};

// Plays one script, random or greedy by its number, to its end screen or
// its last frame; a claimed-impossible ending reached fails the test.
bool attack_once(const std::shared_ptr<const Level>& level, const std::string& text, const Claims& claims,
                 int script, Rng& rng, Tally& tally)
{
    std::vector<Ending> targets;
    for (size_t e = 0; e < 4; ++e)
        if (!claims.why[e].empty())
            targets.push_back(ENDINGS[e]);
    Game game(level);
    const int width = level->width, height = level->height;
    Greedy greedy{targets[static_cast<size_t>(script) % targets.size()], script % 4 == 3, script % 4 == 1 ? 8 : 25,
                  rng.chance(50) ? 1 : -1};
    const long most = height > 40 * TILE ? 1500 : width > 20 * TILE ? 2500 : 1000;
    bool ended = false;
    while (!ended && game.frames() < most && !game.fell_out())
        ended = game.play(script % 4 == 0 ? random_move(rng) : greedy.next(game.level(), game.state(), rng));
    ++tally.scripts;
    tally.frames += game.frames();
    if (!ended)
        return false;
    const Ending reached = ending_of(game.state().delivered);
    const std::string& why = claims.why[static_cast<size_t>(reached)];
    if (why.empty())
        return false;
    ++tally.faults;
    ADD_FAILURE() << "the solver calls the " << ending_name(reached) << " ending impossible (" << why
                  << ") but this script reaches it.\nThe level:\n"
                  << text << "The script:\n"
                  << game.script();
    return true;
}

void attack_level(Rng& rng, int scripts, Tally& tally)
{
    const std::string text = text_of(random_level(rng));
    const auto level = std::make_shared<const Level>(load_level_text(text, "level.txt"));
    ++tally.levels;
    const Claims claims = claims_of(*level);
    if (!claims.sealed_any)
        return;
    ++tally.attacked;
    for (size_t e = 0; e < 4; ++e)
        tally.claims[e] += claims.why[e].find("sealed off") != std::string::npos;
    // In a deep level every script falls alike, the whole way down.
    const int tries = level->height > 40 * TILE ? scripts / 6 : scripts;
    for (int s = 0; s < tries; ++s)
        if (attack_once(level, text, claims, s, rng, tally))
            return;
}

// Whatever keys are played, no ending the solver calls impossible may come
// up on the end screen of a random level.
TEST(ImpossibleAttack, NoScriptReachesAnEndingCalledImpossible)
{
    const int levels = SLOW_BUILD ? 250 : 2500;
    const int scripts = SLOW_BUILD ? 60 : 200;
    Rng rng{std::mt19937(20240611)};
    Tally tally;
    const auto started = std::chrono::steady_clock::now();
    while (tally.attacked < levels)
        attack_level(rng, scripts, tally);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%ld levels, %ld with a sealed-off claim; sealed-off claims attacked: all %ld, star %ld, impressed %ld, "
                "tasteful %ld; %ld scripts, %ld frames, %.1f s; %ld reached a claimed ending\n",
                tally.levels, tally.attacked, tally.claims[0], tally.claims[1], tally.claims[2], tally.claims[3],
                tally.scripts, tally.frames, seconds, tally.faults);
}

}  // namespace
}  // namespace orvellin::testing
