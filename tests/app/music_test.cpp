// SPDX-License-Identifier: MIT
// The game's sound as the shell works it: the music's switch (off silences
// the track that plays and one that starts later; on lets them be heard
// again) and the short sound of a refusal.

#include "../draw/support.h"

#include "app/music.h"
#include "app/sound.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

TEST(Sound, TheRefusalIsShortSoftAndStartsAndEndsInSilence)
{
    constexpr int RATE = 22050;
    const std::vector<Sint16> samples = refusal_samples(RATE);
    ASSERT_FALSE(samples.empty());
    const double seconds = static_cast<double>(samples.size()) / RATE;
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 0.3) << "an answer to a key press, not a tune";
    int peak = 0;
    for (Sint16 sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_GT(peak, 32767 / 10);
    EXPECT_LT(peak, 32767 / 3) << "soft, under the music";
    // No click: the first and last samples are near silence.
    EXPECT_LT(std::abs(samples.front()), 200);
    EXPECT_LT(std::abs(samples.back()), 200);

    ASSERT_EQ(Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 2048), 0) << Mix_GetError();
    {
        ChunkPtr chunk = make_refusal_sound();
        ASSERT_TRUE(chunk) << Mix_GetError();
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        const double played = static_cast<double>(chunk->alen) / (rate * channels * (SDL_AUDIO_BITSIZE(format) / 8));
        EXPECT_NEAR(played, seconds, 0.01) << "the mixer took every sample, at its own rate";
        EXPECT_GE(Mix_PlayChannel(-1, chunk.get(), 0), 0) << Mix_GetError();
        Mix_HaltChannel(-1);
    }
    Mix_CloseAudio();
}
