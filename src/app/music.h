// SPDX-License-Identifier: MIT
#pragma once
// The game's two tracks: one looped from the start, one played at the end.

#include <SDL_mixer.h>

#include <string>
#include <vector>

namespace orvellin {

// The tracks opened so far, freed with it (before the mixer closes).
struct Music {
    Music() = default;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    ~Music() { close(); }
    void close();

    // Opens a track and plays it, replacing the one that plays: `loops` -1
    // for without end, 1 for once. Throws GameError naming the file.
    void play(const std::string& path, int loops);

    // Off silences whatever plays now or starts later; on lets it be heard.
    void set_on(bool on);

    std::vector<Mix_Music*> tracks;
    bool on = true;
};

}  // namespace orvellin
