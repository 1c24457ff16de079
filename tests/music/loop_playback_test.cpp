// SPDX-License-Identifier: MIT
// The background music as the game really plays it: Mix_PlayMusic(music, -1), mixed by SDL into
// its disk driver's output file (with no pacing delay, so a minute of music takes a moment).
// Its own program because SDL can use only one audio driver per process.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kLoop = fs::path(ORVELLIN_SOURCE_DIR) / "data" / "soundtrack" / "music_backround.mp3";

std::uintmax_t size_of(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

TEST(LoopPlaybackTest, RepeatsSampleExactAcrossTheSeam) {
    const fs::path out = fs::temp_directory_path() / ("orvellin_loop_" + std::to_string(getpid()) + ".raw");
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
    // Whatever happens, stop the driver and take its file away: left open it fills the disk.
    struct Cleanup {
        fs::path file;
        ~Cleanup() {
            Mix_CloseAudio();
            SDL_Quit();
            std::error_code ec;
            fs::remove(file, ec);
        }
    } cleanup{out};
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048), 0) << Mix_GetError();

    // What one pass sounds like, from the same decoder.
    Mix_Chunk* chunk = Mix_LoadWAV(kLoop.c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const auto* decoded = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::vector<std::int16_t> one_pass(decoded, decoded + chunk->alen / 2);
    const std::size_t frames = one_pass.size() / 2;
    Mix_FreeChunk(chunk);
    Mix_Music* music = Mix_LoadMUS(kLoop.c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();

    SDL_LockAudio();
    const std::uintmax_t before = size_of(out);
    Mix_PlayMusic(music, -1);
    SDL_UnlockAudio();
    // One pass and a quarter: the seam and well past it.
    const std::uintmax_t want = before + (frames + frames / 4) * 4 + 65536;
    for (Uint32 start = SDL_GetTicks(); size_of(out) < want && SDL_GetTicks() - start < 60000;) SDL_Delay(5);
    // Close before reading: the driver goes on writing silence, as fast as it can, while open.
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();

    // Until the music starts the driver writes silence as fast as the disk
    // takes it, so read only the stretch around the music, not the file.
    ASSERT_GE(size_of(out), want) << "the disk driver stopped early";
    const std::uintmax_t skipped = before > 8192 * 4 ? (before - 8192 * 4) / 4 * 4 : 0;
    std::ifstream in(out, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(skipped));
    std::vector<std::int16_t> played((want - skipped) / 2);
    in.read(reinterpret_cast<char*>(played.data()), static_cast<std::streamsize>(played.size() * 2));
    ASSERT_TRUE(in) << "cannot read the driver's output";

    // The music begins at some mixing buffer after the call; find it by its first frames.
    auto matches_at = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (played[2 * (at + i)] != one_pass[2 * (i % frames)] ||
                played[2 * (at + i) + 1] != one_pass[2 * (i % frames) + 1])
                return false;
        return true;
    };
    std::size_t begin = 0;
    const std::size_t last = (before - skipped) / 4 + 16384;
    while (begin < last && !matches_at(begin, 64)) ++begin;
    ASSERT_LT(begin, last) << "the music's first frames were not found in the output";
    // Every frame through the seam and a quarter of the second pass, exactly.
    EXPECT_TRUE(matches_at(begin, frames + frames / 5));
}

}  // namespace
