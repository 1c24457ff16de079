// SPDX-License-Identifier: MIT
// Turns a score into sound: a few small instrument models, a room, and the final level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "score.h"

namespace orvellin::music {

// Level every piece is brought to, so the loop and the closing piece sit together.
constexpr double kTargetRmsDbfs = -18.0;
// Left below full scale because MP3 encoding overshoots the PCM peaks a little.
constexpr double kPeakCeilingDbfs = -2.0;

// Interleaved stereo floats before the final level; frame_count(score) frames.
// A loop comes out already wrapped: the sound of its end rings on into its start.
std::vector<float> render_mix(const Score& score);

// The finished piece: interleaved stereo 16-bit at kSampleRate, at the common level.
std::vector<std::int16_t> render(const Score& score);

void write_wav(const std::filesystem::path& path, const std::vector<std::int16_t>& interleaved);

}  // namespace orvellin::music
