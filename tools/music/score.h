// SPDX-License-Identifier: MIT
// The text score of a piece: what is played, by which voice, and when.
// The format is described in tools/music/README.md.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvellin::music {

constexpr int kSampleRate = 44100;

// Thrown with "<name>:<line>: <what is wrong>" so a typo in a score is found at once.
class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Instrument { Harp, Flute, Celesta, Pad, Bass };

struct Note {
    double beat = 0;      // start, in beats from the start of the piece
    double beats = 1;     // written length
    double freq = 440;    // Hz
    double velocity = 1;  // 0..1
    bool breath = false;  // a wind player breathes before this note: it starts a new phrase
};

struct Voice {
    std::string name;
    Instrument instrument = Instrument::Harp;
    double gain = 0.5;
    double pan = 0;  // -1 left .. +1 right
    std::vector<Note> notes;
};

struct Score {
    std::string title;
    double tempo = 90;  // beats per minute
    int beats_per_bar = 4;
    bool loop = false;         // loop: what rings past the end sounds again at the start
    double tail_seconds = 3;   // once: time after the last bar for the sound to die away
    double reverb_mix = 0.2;
    double reverb_room = 0.8;
    double total_beats = 0;
    std::vector<Voice> voices;
};

// Frequency of a pitch name such as "a4", "f#5", "bb3" (440 Hz tuning); throws std::invalid_argument.
double pitch_frequency(std::string_view name);

Score parse_score(std::string_view text, const std::string& name = "score");
Score load_score(const std::filesystem::path& path);

// Seconds from the first beat to the sample a beat falls on.
inline double beat_seconds(const Score& s, double beat) { return beat * 60.0 / s.tempo; }

// Length of the rendered piece in sample frames.
std::size_t frame_count(const Score& s);

}  // namespace orvellin::music
