// SPDX-License-Identifier: MIT
#pragma once
// The replay script language: what a script says (keys held, keys pressed,
// frames run, pictures taken), read, played frame by frame, and written. Every
// front end that plays a script (the replay driver, the page, the solver's
// check of its routes, the tests) plays it through ScriptPlayer.

#include "sim/frame_input.h"
#include "sim/world.h"

#include <SDL_events.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvellin {

// One directive in eight bytes: a long script of short lines must not take
// many times its own size once read.
struct Directive {
    enum Kind : uint8_t { hold, press, quit, frames, shot } kind = hold;
    HeldKeys keys;       // hold
    uint32_t value = 0;  // press: the key code; frames: the count; shot: an index into Script::files
};

struct Script {
    std::vector<Directive> steps;
    std::vector<std::string> files;  // the file names of the shots
    std::vector<long> shot_lines;    // the script's line of each of them
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The error for line `number` of a script, showing the line as `text` (cut
// short and with control bytes escaped), and why it is refused if it is said.
ScriptError script_line_error(long number, std::string_view text, std::string_view reason = {});

// Reads and checks a whole script; throws ScriptError naming the line. Lines
// end and a byte-order mark is skipped as in the level file. A shot's file
// name is a relative path that never climbs with "..": scripts are passed
// around, and one from someone else must not write outside the folder its
// runner gave it.
Script parse_script(std::string_view text);

// The key a press directive queues.
SDL_Keycode key_of(const Directive& d);
// The event a press or quit directive queues.
SDL_Event scripted_event(const Directive& d);

// The events queued for one frame, held as the script's own press and quit
// directives, eight bytes each, and made into platform events (56 bytes) one
// at a time as they are walked: a frame may be given millions.
class QueuedEvents {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SDL_Event;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = SDL_Event;

        iterator(const Directive* at, const Directive* end) : at_(at), end_(end) { skip(); }
        SDL_Event operator*() const { return scripted_event(*at_); }
        iterator& operator++()
        {
            ++at_;
            skip();
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        void skip();
        const Directive* at_;
        const Directive* end_;
    };

    QueuedEvents() = default;
    QueuedEvents(const Directive* first, const Directive* last) : first_(first), last_(last) {}
    iterator begin() const { return {first_, last_}; }
    iterator end() const { return {last_, last_}; }
    bool empty() const { return begin() == end(); }
    size_t size() const;

private:
    const Directive* first_ = nullptr;
    const Directive* last_ = nullptr;
};

// A script walked one step at a time: the pictures to take and the frames to
// run, in order. Held keys stay as the last hold set them; the events queued
// since the last frames directive come in the first of its frames.
class ScriptPlayer {
public:
    enum class Step { frame, shot, end };

    explicit ScriptPlayer(const Script& script) : script_(script) {}

    // What comes next. After `frame`, held() and events() describe that frame;
    // after `shot`, shot() names the picture of the frame last presented.
    Step next();
    const HeldKeys& held() const { return held_; }
    // The frame's events as the script holds them: a front end that hands
    // them on one at a time keeps no copy of its own.
    QueuedEvents queued() const;
    // The same made into platform events, once asked for; for front ends
    // that play short scripts of their own.
    const std::vector<SDL_Event>& events() const;
    // The frame in the game's own terms, for a front end that plays it with
    // no window: what the knight holds and what was pressed.
    FrameInput input() const;
    const std::string& shot() const { return script_.files[shot_]; }
    long shot_line() const { return script_.shot_lines[shot_]; }
    // Frames handed out so far.
    long frame() const { return frame_; }

private:
    const Script& script_;
    size_t step_ = 0;    // the next directive
    size_t queued_ = 0;  // the first directive whose events are not yet delivered
    // The directives whose events the current frame holds, [first, last).
    size_t frame_first_ = 0;
    size_t frame_last_ = 0;
    uint32_t left_ = 0;  // frames left of the current frames directive
    uint32_t shot_ = 0;
    long frame_ = 0;
    HeldKeys held_;
    mutable std::vector<SDL_Event> events_;
    mutable bool events_made_ = false;
};

// The one loop that plays a script, for every front end that plays one
// through to its end: each frame in turn goes to `play_frame`, which plays
// it (from the player's held(), events() or input()) and answers whether the
// game still runs; each shot goes to `take_shot`. It ends at the script's end
// or with the game, and answers the frames played. (The page, which plays a
// frame a tick of the browser's, steps a ScriptPlayer itself.)
template <class PlayFrame, class TakeShot>
long play_script(const Script& script, PlayFrame play_frame, TakeShot take_shot)
{
    ScriptPlayer player(script);
    for (;;) {
        switch (player.next()) {
        case ScriptPlayer::Step::shot: take_shot(player); break;
        case ScriptPlayer::Step::frame:
            if (!play_frame(player))
                return player.frame();
            break;
        case ScriptPlayer::Step::end: return player.frame();
        }
    }
}
// The same for a script whose shots are not taken.
template <class PlayFrame>
long play_script(const Script& script, PlayFrame play_frame)
{
    return play_script(script, play_frame, [](const ScriptPlayer&) {});
}

// Writes a script as a player's keys went, a run of frames at a time, joining
// runs of the same keys. A press stands under the hold line of its frame, so
// that it reads with the keys held as it comes; only before any key was held
// (the title's key) does it stand alone.
class ScriptWriter {
public:
    void comment(std::string_view text);
    // `count` frames with `keys` held, `presses` delivered in the first.
    void frames(const HeldKeys& keys, long count, const std::vector<SDL_Keycode>& presses = {});
    std::string text();

private:
    void flush();

    std::string out_;
    HeldKeys held_;
    bool hold_written_ = false;
    long run_ = 0;
};

// The word a press directive names `key` by, or "" for a key scripts lack.
std::string key_name(SDL_Keycode key);

}  // namespace orvellin
