// SPDX-License-Identifier: MIT
#pragma once
// A game as two values: the `Level`, what the level file says and play never
// changes, loaded once and shared; and the `State`, everything a frame can
// change. A state holds no pointer, so a game is copied with `=`, compared
// with `==` and hashed, and a search keeps thousands of them.

#include "core/rect.h"
#include "sim/camera.h"
#include "sim/gifts.h"
#include "sim/grid.h"
#include "sim/sprite.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvellin {

// The knight and the princess stand in rectangles of one size.
constexpr int KNIGHT_WIDTH = 96;
constexpr int KNIGHT_HEIGHT = 128;

// `pause` stands over the game: the world waits, the menu takes the keys.
// `levels` is the title's list of levels to play.
enum class ScreenState { start, game, pause, end, levels };
const char* state_name(ScreenState state);

// The pause menu's lines, top to bottom.
// `controls` opens the controls page, which is the shell's.
enum class PauseChoice { resume, restart, music, speed, motion, controls, quit };
constexpr int PAUSE_CHOICES = 7;

// The game's speeds for a player who cannot make the jumps at full speed, in
// percent of its 60 frames a second: the frames are the same at each, only
// fewer of them a second.
constexpr int SPEEDS[] = {100, 85, 70, 50};

// What a frame keeps besides the world: the pause menu's highlighted line,
// and the settings only the shell acts on: the music's switch (the
// simulation plays no sound), the game's speed and reduced motion (which
// stills the badge's shake and the title's sky).
struct Controls {
    PauseChoice choice = PauseChoice::resume;
    bool music_on = true;
    int speed = 100;
    bool reduced_motion = false;
    bool operator==(const Controls&) const = default;
};

// The speed after `speed` in SPEEDS, round to the first.
int next_speed(int speed);

// Where a game stands in the title's list of levels: how many it lists
// (none: the title offers no list), the one highlighted, and whether the
// level in play was picked there, so that its end screen goes back to it.
struct ListPlace {
    int count = 0;
    int choice = 0;
    bool picked = false;
    bool operator==(const ListPlace&) const = default;
};

// A tile of the level that never moves: a wall, or the scenery behind.
struct Tile {
    PixelRect rect;
    Sprite sprite;
};

// A gift as the level lays it out to be picked up: it never moves and never
// collides. `kind` is its place in GIFTS.
struct LyingGift {
    PixelRect rect;
    int kind = 0;
};

struct Level {
    // In pixels, as wide as the file's first row.
    int width = 0;
    int height = 0;
    // In level order, the order of collisions: the first overlapping wall
    // decides.
    std::vector<Tile> walls;
    std::vector<Tile> background;
    std::vector<LyingGift> gifts;
    PixelRect knight;  // where he starts
    std::optional<PixelRect> princess;
    // The walls found by place: ids are their places in `walls`.
    RectGrid wall_grid;
};

// A delivered gift: a solid 64 x 64 block that falls, stacks and is pushed.
struct Block {
    PixelRect rect;
    double vy = 0;
    Sprite sprite;  // the kind's, boxed
    int kind() const;
    bool operator==(const Block&) const = default;
};

struct Knight {
    PixelRect rect;
    int vx = 0;
    double vy = 0;
    bool on_ground = false;
    int carrying = -1;  // the place in GIFTS of the gift he carries, or -1
    Sprite sprite{"knight"};
    bool operator==(const Knight&) const = default;
};

struct State {
    Knight knight;
    // In placing order, after the walls in the order of collisions.
    std::vector<Block> blocks;
    // One for each of the level's gifts: still lying there.
    std::vector<bool> lying;
    // Frames the lying gifts have animated: they start together and tick
    // together, so one count gives each its image.
    long gift_ticks = 0;
    Sprite princess{"princess"};
    Kinds delivered = 0;
    int given = -1;  // the kind given last, whose answer she says; -1 for none
    Camera camera{0, 0};
    ScreenState screen = ScreenState::start;
    Controls controls;
    ListPlace list;
    // Frames the end screen has been shown, counting the one that reached
    // it: a key closes it only after END_SCREEN_GRACE of them.
    long end_frames = 0;
    bool run = true;

    bool operator==(const State&) const = default;
};

// The state a game of `level` starts in, at its title screen.
State start_state(const Level& level);
// A level's world put back to its start, as the pause's restart does: the
// screen, the controls and the end count are the game's, not the level's.
void put_back(const Level& level, State& state);

// The sprite of a gift of `kind` that has lain `ticks` frames.
Sprite lying_sprite(int kind, long ticks);
// What the princess says now: the answer to the gift given last.
const char* princess_message(const State& state);

// A block of the gift `kind` with its top left at x, y, after all that is
// there: the last to collide.
Block& place_block(State& state, int kind, int x, int y);

// A hash of everything in the state, for sets of states.
uint64_t hash_of(const State& state);

// The colliders, in the order of collisions, are the level's walls and then
// the state's blocks: id i < walls.size() is that wall, the rest blocks.
constexpr size_t NO_COLLIDER = SIZE_MAX;
// The first collider at or after `from` in that order, other than `skip`,
// that overlaps `r`; only placed blocks when `blocks_only`.
size_t first_overlap(const Level& level, const State& state, const PixelRect& r, size_t from,
                     size_t skip = NO_COLLIDER, bool blocks_only = false);
const PixelRect& collider_rect(const Level& level, const State& state, size_t id);
// The same among the walls alone.
size_t first_wall_overlap(const Level& level, const PixelRect& r, size_t from, size_t skip = NO_COLLIDER);

}  // namespace orvellin
