// SPDX-License-Identifier: MIT
// Loudness and peak measures shared by the renderer (to set the level) and the tests (to check it).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace orvellin::music {

inline double to_dbfs(double linear) { return 20.0 * std::log10(std::max(linear, 1e-12)); }
inline double from_dbfs(double db) { return std::pow(10.0, db / 20.0); }

// RMS over 400 ms blocks, leaving out blocks more than 10 dB below the mean: the same gating
// broadcasters use, so a closing piece that rings out is not judged quieter than it sounds.
// Samples are interleaved stereo, scaled so that full scale is 1.
template <class Sample>
double gated_rms(const Sample* interleaved, std::size_t frames, double full_scale, int sample_rate = 44100) {
    const std::size_t block = static_cast<std::size_t>(sample_rate) * 2 / 5;
    std::vector<double> energies;
    for (std::size_t start = 0; start < frames; start += block) {
        std::size_t end = std::min(frames, start + block);
        if (end - start < block / 2 && !energies.empty()) break;
        double sum = 0;
        for (std::size_t i = start * 2; i < end * 2; ++i) {
            double v = static_cast<double>(interleaved[i]) / full_scale;
            sum += v * v;
        }
        energies.push_back(sum / static_cast<double>((end - start) * 2));
    }
    if (energies.empty()) return 0;
    double mean = 0;
    for (double e : energies) mean += e;
    mean /= static_cast<double>(energies.size());
    double gate = mean * 0.1, kept = 0;
    std::size_t n = 0;
    for (double e : energies)
        if (e >= gate) kept += e, ++n;
    return n ? std::sqrt(kept / static_cast<double>(n)) : 0.0;
}

template <class Sample>
double peak(const Sample* interleaved, std::size_t frames, double full_scale) {
    double p = 0;
    for (std::size_t i = 0; i < frames * 2; ++i) p = std::max(p, std::fabs(static_cast<double>(interleaved[i])));
    return p / full_scale;
}

}  // namespace orvellin::music
