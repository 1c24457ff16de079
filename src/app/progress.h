// SPDX-License-Identifier: MIT
#pragma once
// What the game keeps between runs: for each level, the fewest frames it took
// to each ending found there; and the settings (the music's switch, full
// screen, the window's size). Kept in one small text file that carries its
// format's version, written whole and renamed into place, so that a crash or
// a full disk never leaves half of one.

#include "core/folder.h"
#include "sim/endings.h"
#include "sim/level_list.h"
#include "sim/world.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace orvellin {

constexpr int PROGRESS_VERSION = 1;
constexpr const char* PROGRESS_FILE = "progress.txt";

struct Progress {
    // By level (level_key of its text), by ending: the fewest frames from
    // leaving the title to its end screen.
    std::map<std::string, std::map<Ending, BestRun>> endings;
    bool music_on = true;
    // The assist: the game's speed in percent, one of SPEEDS, and reduced
    // motion.
    int speed = 100;
    bool reduced_motion = false;
    // The knight's keys by position (SDL's scan codes): left, right, jump,
    // give.
    std::array<int, 4> keys{SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S};
    // The pad's buttons (SDL's) for jump and give.
    std::array<int, 2> pad{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X};
    bool full_screen = false;
    // The window's size in the window's own pixels; 0 for the game's own.
    int window_width = 0;
    int window_height = 0;

    // Keeps `frames` for the ending where it is the fewest yet; true when it
    // is new or fewer.
    bool reached(const std::string& level, Ending ending, long frames, bool assisted = false);
    bool operator==(const Progress&) const = default;
};

// A run's frames as a front end counts them: from the frame that leaves the
// title (or the list of levels) to the one that reaches the end screen, both counted, so that a
// script's route and its run agree.
struct RunFrames {
    long left_title = 0;  // that frame's number; 0 while the title shows
    long ended = 0;
    // After each frame, numbered from 1.
    void after_frame(const State& state, long frame);
    long frames() const { return ended ? ended - left_title + 1 : 0; }
};

// A level's name in the progress: the hash of its text, so that a changed
// level starts afresh and a renamed one keeps what was found.
std::string level_key(std::string_view level_text);

std::string progress_text(const Progress& progress);
// Reads a progress file's text; false, with why, for one that is damaged or
// of another version, leaving `progress` as it was.
bool read_progress(std::string_view text, Progress& progress, std::string& why);

// Where the progress is kept: a file natively, the page's storage in the
// browser. Nothing a store meets stops the game: what is damaged is set
// aside, and what cannot be written is said once.
class ProgressStore {
public:
    virtual ~ProgressStore() = default;
    // What is kept, or a fresh start.
    virtual Progress load() = 0;
    // Keeps the whole progress; false when it could not.
    virtual bool save(const Progress& progress) = 0;
};

// Reads a kept text as a store loads it: the progress, or a fresh start when
// there is none (`text` null) or it is damaged, after `set_aside` has put the
// damaged text aside (it answers how, in a few words, for the one line said
// on `err`; `where` names what was read).
Progress load_kept(const std::string* text, const std::string& where,
                   const std::function<std::string()>& set_aside, std::ostream& err);

// The progress file in a folder.
class ProgressFile final : public ProgressStore {
public:
    // Writes a whole file into the folder; the folder's own write, or a
    // test's in its place. Returns 0 or an errno.
    using Write = std::function<int(const Folder& folder, const std::string& name, std::string_view bytes)>;

    // `folder` is made if missing; `err` hears what went wrong, a line each.
    ProgressFile(std::string folder, std::ostream& err, Write write = {});

    // What the folder holds, or a fresh start: a file that is damaged or of
    // another version is renamed aside (never deleted) and said so.
    // A file that is damaged or of another version is renamed aside, never
    // deleted.
    Progress load() override;
    bool save(const Progress& progress) override;
    std::string path() const;

private:
    void say_once(const std::string& line);

    std::string folder_;
    std::ostream& err_;
    Write write_;
    bool said_ = false;
};

// Where the game keeps its progress: the folder SDL gives it for its own
// files (the XDG data folder on Linux), or "" when there is none.
std::string progress_folder();

}  // namespace orvellin
