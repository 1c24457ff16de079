// SPDX-License-Identifier: MIT
#include "app/music.h"

#include "core/error.h"
#include "core/resources.h"

namespace orvellin {

void Music::close()
{
    for (Mix_Music* track : tracks)
        Mix_FreeMusic(track);
    tracks.clear();
}

void Music::play(const std::string& path, int loops)
{
    Mix_Music* track = nullptr;
    {
        QuietDecoders quiet;
        track = Mix_LoadMUS(path.c_str());
    }
    if (!track)
        throw GameError(path + ": " + Mix_GetError());
    tracks.push_back(track);
    Mix_PlayMusic(track, loops);
    // A track started while the music is off waits, paused, to be heard.
    if (!on)
        Mix_PauseMusic();
}

void Music::set_on(bool on_)
{
    if (on_ == on)
        return;
    on = on_;
    if (on)
        Mix_ResumeMusic();
    else
        Mix_PauseMusic();
}

}  // namespace orvellin
