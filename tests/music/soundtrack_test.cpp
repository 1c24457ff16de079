// SPDX-License-Identifier: MIT
// The committed MP3s, heard the way the game hears them: decoded by SDL2_mixer's own MP3 path.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "levels.h"
#include "score.h"
#include "synth.h"

namespace {

using namespace orvellin::music;
namespace fs = std::filesystem;

const fs::path kSource = ORVELLIN_SOURCE_DIR;

struct Track {
    const char* mp3;
    const char* score;
    bool loop;
    double min_seconds, max_seconds;
};

const Track kTracks[] = {
    {"music_backround.mp3", "background.score", true, 60, 120},
    {"music_end.mp3", "ending.score", false, 8, 20},
};

void PrintTo(const Track& t, std::ostream* os) { *os << t.mp3; }

fs::path mp3_path(const Track& t) { return kSource / "data" / "soundtrack" / t.mp3; }
fs::path score_path(const Track& t) { return kSource / "tools" / "music" / t.score; }

class Mixer {
public:
    Mixer() {
        ok_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) == 0;
        if (!ok_) error_ = SDL_GetError();
    }
    ~Mixer() {
        if (ok_) Mix_CloseAudio();
        SDL_Quit();
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Interleaved stereo as the mixer would play it; empty with a failure recorded on error.
    std::vector<std::int16_t> decode(const fs::path& path) const {
        if (!ok_) {
            ADD_FAILURE() << "audio did not open: " << error_;
            return {};
        }
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(format, AUDIO_S16SYS);
        EXPECT_EQ(channels, 2);
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            ADD_FAILURE() << "cannot decode " << path << ": " << Mix_GetError();
            return {};
        }
        const auto* data = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        std::vector<std::int16_t> pcm(data, data + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        return pcm;
    }

private:
    bool ok_ = false;
    std::string error_;
};

const std::vector<std::int16_t>& decoded(const Track& t) {
    static Mixer mixer;
    static std::vector<std::int16_t> cache[std::size(kTracks)];
    const auto index = std::find_if(std::begin(kTracks), std::end(kTracks),
                                    [&](const Track& k) { return std::string(k.mp3) == t.mp3; }) - std::begin(kTracks);
    auto& pcm = cache[index];
    if (pcm.empty()) pcm = mixer.decode(mp3_path(t));
    return pcm;
}

double window_rms_dbfs(const std::vector<std::int16_t>& pcm, std::size_t first_frame, std::size_t frames) {
    double sum = 0;
    for (std::size_t i = first_frame * 2; i < (first_frame + frames) * 2; ++i) sum += double(pcm[i]) * pcm[i];
    return to_dbfs(std::sqrt(sum / double(frames * 2)) / 32768.0);
}

class SoundtrackTest : public testing::TestWithParam<Track> {};

// The decoder must give back exactly what was rendered: any extra frames would be a gap or a
// stutter each time the game's loop comes round.
TEST_P(SoundtrackTest, DecodesToTheRenderedLengthWithoutPadding) {
    const auto& pcm = decoded(GetParam());
    ASSERT_FALSE(pcm.empty());
    const std::size_t frames = pcm.size() / 2;
    EXPECT_EQ(frames, frame_count(load_score(score_path(GetParam()))));
    const double seconds = double(frames) / kSampleRate;
    EXPECT_GE(seconds, GetParam().min_seconds);
    EXPECT_LE(seconds, GetParam().max_seconds);
}

TEST_P(SoundtrackTest, StaysBelowFullScaleAtTheSharedLoudness) {
    const auto& pcm = decoded(GetParam());
    ASSERT_FALSE(pcm.empty());
    const std::size_t frames = pcm.size() / 2;
    const auto clipped = std::count_if(pcm.begin(), pcm.end(), [](std::int16_t s) { return s >= 32767 || s <= -32767; });
    EXPECT_EQ(clipped, 0);
    EXPECT_LE(to_dbfs(peak(pcm.data(), frames, 32768.0)), -1.0);
    EXPECT_NEAR(to_dbfs(gated_rms(pcm.data(), frames, 32768.0)), kTargetRmsDbfs, 1.0);
}

TEST_P(SoundtrackTest, EdgesSoundAsTheGameNeeds) {
    const auto& pcm = decoded(GetParam());
    ASSERT_FALSE(pcm.empty());
    const std::size_t frames = pcm.size() / 2, ms20 = kSampleRate / 50, ms250 = kSampleRate / 4;
    const double head = window_rms_dbfs(pcm, 0, ms20), tail = window_rms_dbfs(pcm, frames - ms20, ms20);
    if (!GetParam().loop) {
        // Played once: it starts at once and dies away to nothing.
        EXPECT_GT(head, -70.0);
        EXPECT_LT(tail, -60.0);
        return;
    }
    // No silence at either side of the seam, and the music as loud just before it as just after.
    EXPECT_GT(head, -45.0);
    EXPECT_GT(tail, -45.0);
    EXPECT_NEAR(window_rms_dbfs(pcm, 0, ms250), window_rms_dbfs(pcm, frames - ms250, ms250), 4.0);

    // The step across the seam is no bigger than the music's ordinary steps.
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<int> steps;
        for (std::size_t i = 1; i < frames; ++i)
            steps.push_back(std::abs(pcm[2 * i + ch] - pcm[2 * (i - 1) + ch]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int ordinary = steps[steps.size() * 99 / 100];
        const int seam = std::abs(pcm[ch] - pcm[2 * (frames - 1) + ch]);
        EXPECT_LE(seam, ordinary) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, SoundtrackTest, testing::ValuesIn(kTracks),
                         [](const auto& info) { return std::string(info.param.loop ? "Loop" : "Ending"); });

TEST(SoundtrackPairTest, BothTracksSitAtTheSameLoudness) {
    double level[2];
    for (int i = 0; i < 2; ++i) {
        const auto& pcm = decoded(kTracks[i]);
        ASSERT_FALSE(pcm.empty());
        level[i] = to_dbfs(gated_rms(pcm.data(), pcm.size() / 2, 32768.0));
    }
    EXPECT_NEAR(level[0], level[1], 3.0);
}

std::vector<char> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The committed tracks are what the scores and the tool make today: nobody hand-edited an MP3,
// and nobody changed a score or the synthesiser without remaking the music.
TEST_P(SoundtrackTest, ToolRemakesTheCommittedFile) {
    const fs::path dir = fs::temp_directory_path() / ("orvellin_music_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / GetParam().mp3;
    const std::string cmd = std::string("'") + ORVELLIN_MAKE_MUSIC + "' '" + score_path(GetParam()).string() + "' '" +
                            out.string() + "' --lame '" + ORVELLIN_LAME + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<char> made = read_bytes(out), committed = read_bytes(mp3_path(GetParam()));
    fs::remove_all(dir);
    ASSERT_FALSE(committed.empty()) << mp3_path(GetParam());
    EXPECT_TRUE(made == committed) << GetParam().mp3
                                   << " differs from what the tool makes now: run `cmake --build <dir> --target music`";
}

}  // namespace
