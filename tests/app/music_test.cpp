// SPDX-License-Identifier: MIT
// The music's switch as the shell works it: off silences the track that
// plays and one that starts later; on lets them be heard again.

#include "../draw/support.h"

#include "app/music.h"

#include <SDL_mixer.h>

TEST(Music, OffSilencesWhatPlaysAndWhatStartsLaterAndOnRestoresIt)
{
    ASSERT_EQ(Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048), 0) << Mix_GetError();
    {
        Music music;
        music.play(resource_path("soundtrack/music_backround.mp3"), -1);
        EXPECT_EQ(Mix_PausedMusic(), 0);
        music.set_on(false);
        EXPECT_EQ(Mix_PausedMusic(), 1);
        music.play(resource_path("soundtrack/music_end.mp3"), 1);
        EXPECT_EQ(Mix_PausedMusic(), 1) << "the end track starts silent while the music is off";
        music.set_on(true);
        EXPECT_EQ(Mix_PausedMusic(), 0);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        Mix_HaltMusic();
    }
    Mix_CloseAudio();
}
