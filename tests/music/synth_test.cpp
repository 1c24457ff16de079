// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "levels.h"
#include "score.h"
#include "synth.h"

namespace {

using namespace orvellin::music;

// The score text is fixed apart from its parameters. extra goes in after the default reverb line
// and straight before "voice v", so each line in it must end with its own newline.
Score one_voice(const std::string& instrument, const std::string& notes, const std::string& extra = "") {
    return parse_score("tempo 60\nmeter 2/4\nreverb 0 0\n" + extra + "voice v " + instrument +
                       "\nsection A\nv " + notes + "\nplay A\n");
}

// Stereo samples alternate left and right, so frame i has its left sample at 2 * i: six samples
// give indices 0, 2 and 4.
std::vector<float> left_channel(const std::vector<float>& interleaved) {
    std::vector<float> left(interleaved.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = interleaved[2 * i];
    return left;
}

// Fundamental of a steady stretch, by the autocorrelation peak near the expected period.
double measured_frequency(const std::vector<float>& x, std::size_t from, std::size_t len, double expected) {
    const double period = kSampleRate / expected;
    // Reads up to x[from + len - 1 + lag], so the caller must leave more than a period of samples
    // after the window.
    auto corr = [&](std::size_t lag) {
        double s = 0;
        for (std::size_t i = from; i < from + len; ++i) s += static_cast<double>(x[i]) * x[i + lag];
        return s;
    };
    std::size_t best = 0;
    double best_value = -1e300;
    // Staying within a tenth of the expected period keeps out lag 0 and the peaks at whole
    // multiples of the period. A period of 100 samples tries lags 90 to 111; the extra 1 makes up
    // for truncation.
    for (auto lag = static_cast<std::size_t>(period * 0.9); lag <= static_cast<std::size_t>(period * 1.1) + 1; ++lag)
        if (double c = corr(lag); c > best_value) best_value = c, best = lag;
    const double a = corr(best - 1), b = best_value, c = corr(best + 1);
    // Whole lags are too coarse: at a period of 25 samples, one lag is about 68 cents. A parabola
    // through the peak and its neighbours gives the fraction: a = 6, b = 10, c = 8 yields +0.17,
    // towards the higher side.
    const double offset = 0.5 * (a - c) / (a - 2 * b + c);
    return kSampleRate / (static_cast<double>(best) + offset);
}

struct TuningCase {
    const char* instrument;
    const char* pitch;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; otherwise failures print raw bytes.
void PrintTo(const TuningCase& c, std::ostream* os) { *os << c.instrument << ' ' << c.pitch; }

class TuningTest : public testing::TestWithParam<TuningCase> {};

// A plucked string's pitch hangs on its fractional delay; a few cents off is heard at once
// against the flute.
TEST_P(TuningTest, SoundsAtItsWrittenPitch) {
    const Score s = one_voice(GetParam().instrument, std::string(GetParam().pitch) + ":2");
    const std::vector<float> x = left_channel(render_mix(s));
    const double expected = pitch_frequency(GetParam().pitch);
    // Below 160 Hz eight periods outlast a twentieth of a second, so low notes get the longer
    // window.
    const auto window = std::max<std::size_t>(kSampleRate / 20, static_cast<std::size_t>(8 * kSampleRate / expected));
    const double got = measured_frequency(x, kSampleRate / 5, window, expected);
    // An octave is 1200 cents. The 5 allowed either way let a 440 Hz note reach about 441.3 Hz.
    EXPECT_NEAR(1200.0 * std::log2(got / expected), 0.0, 5.0) << got << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Instruments, TuningTest,
                         testing::Values(TuningCase{"harp", "a2"}, TuningCase{"harp", "e4"},
                                         TuningCase{"harp", "c#6"}, TuningCase{"harp", "a6"},
                                         TuningCase{"bass", "e1"}, TuningCase{"flute", "d5"},
                                         TuningCase{"celesta", "g6"}, TuningCase{"pad", "c4"}));

TEST(SynthTest, SameScoreGivesSameSamples) {
    const Score s = one_voice("harp", "a4:1/2 c5 e5 a5 | c6+e6:2 |", "form loop\nreverb 0.3 0.8\n");
    // Exact equality on purpose: state left over from the first render, or unseeded noise, would
    // show here.
    EXPECT_EQ(render(s), render(s));
}

// A note rung on the last beat of a loop must be heard across the seam, room and all,
// or the game's music would thump each time it comes round.
TEST(SynthTest, LoopCarriesItsTailAcrossTheSeam) {
    // Both bars open with a rest, so sound at the very start of the loop can only be a tail from
    // its end.
    const std::string notes = "r:1 a3:1/2 e4 | r:1 a4:1/2 c#5 |";
    const std::vector<float> loop = render_mix(one_voice("harp", notes, "form loop\nreverb 0.3 0.8\n"));
    // With tail 0 nothing is added after the last bar, which the equal sizes asserted below depend
    // on.
    const std::vector<float> once = render_mix(one_voice("harp", notes, "form once\ntail 0\nreverb 0.3 0.8\n"));
    ASSERT_EQ(loop.size(), once.size());

    const std::size_t frames = loop.size() / 2, edge = kSampleRate / 50;
    EXPECT_GT(gated_rms(loop.data(), edge, 1.0), 1e-3);  // the wrapped tail
    EXPECT_LT(gated_rms(once.data(), edge, 1.0), 1e-6);  // nothing has started yet

    // The largest step between neighbouring frames of one channel, hence i - 2, is the yardstick
    // for the seam: the jump from last frame to first may be at most half of it.
    double max_step = 0;
    for (std::size_t i = 2; i < loop.size(); ++i) max_step = std::max(max_step, std::fabs(double(loop[i] - loop[i - 2])));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE(std::fabs(double(loop[ch] - loop[2 * (frames - 1) + ch])), max_step * 0.5) << "channel " << ch;
}

// name also becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
struct LevelCase {
    const char* name;
    const char* instrument;
    const char* notes;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelTest : public testing::TestWithParam<LevelCase> {};

// Every piece leaves the tool at the shared loudness unless its peaks forbid it; either way no
// peak passes the ceiling.
TEST_P(LevelTest, MeetsLoudnessWithoutPassingTheCeiling) {
    const std::vector<std::int16_t> pcm = render(one_voice(GetParam().instrument, GetParam().notes));
    const std::size_t frames = pcm.size() / 2;
    const double rms = to_dbfs(gated_rms(pcm.data(), frames, 32768.0));
    const double top = to_dbfs(peak(pcm.data(), frames, 32768.0));
    EXPECT_LE(top, kPeakCeilingDbfs + 0.01);
    EXPECT_LE(rms, kTargetRmsDbfs + 0.05);
    // A piece below the target passes only when its peak lies within 0.05 dB of the ceiling, which
    // shows that the peak held it back.
    EXPECT_TRUE(std::fabs(rms - kTargetRmsDbfs) < 0.05 || top > kPeakCeilingDbfs - 0.05) << rms << " " << top;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelTest,
                         testing::Values(LevelCase{"held", "pad", "c3+e3+g3:2 | c3+e3+g3:2 |"},
                                         LevelCase{"sparse", "harp", "c4:1/4 r:7/4 | r:2 |"},
                                         LevelCase{"busy", "celesta", "c6:1/4 e6 g6 c7 e6 g6 c7 e7 | c7:2 |"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthTest, WavHeaderDescribesTheSamples) {
    const std::vector<std::int16_t> pcm = {1, -1, 300, -300, 32767, -32767};
    const auto path = std::filesystem::temp_directory_path() / ("orvellin_wav_" + std::to_string(getpid()) + ".wav");
    write_wav(path, pcm);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // Removed before the first assertion, so a failing ASSERT leaves no file behind.
    std::filesystem::remove(path);
    // Three stereo frames take 12 bytes, 56 with the header. The ASSERT also guards the indexing
    // below.
    ASSERT_EQ(b.size(), 44u + pcm.size() * 2);
    // The top byte is widened to unsigned first, since shifting an int by 24 could reach its sign
    // bit.
    auto u32 = [&](std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24; };
    auto u16 = [&](std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 56 - 8 = 48.
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);      // PCM
    EXPECT_EQ(u16(22), 2);      // stereo
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 44100u * 4);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(u32(40), pcm.size() * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) EXPECT_EQ(std::int16_t(u16(44 + 2 * i)), pcm[i]);
}

}  // namespace
