// SPDX-License-Identifier: MIT
#include "app/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace orvellin {

namespace {

// Two notes a fourth apart, falling: short enough to answer a key press
// without hiding the music, quiet enough to sit under it.
struct Note {
    double hertz;
    double seconds;
};
constexpr Note NOTES[] = {{392.0, 0.07}, {294.0, 0.11}};
constexpr double LOUDNESS = 0.22;
// Each note swells in over a few milliseconds and dies away, so it starts
// and ends without a click.
constexpr double ATTACK = 0.006;

void put_u32(std::string& bytes, Uint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void put_u16(std::string& bytes, Uint16 value)
{
    bytes.push_back(static_cast<char>(value & 0xff));
    bytes.push_back(static_cast<char>(value >> 8));
}

// The samples as a WAV file, which the mixer converts to whatever rate and
// format the sound device was opened with.
std::string wav_of(const std::vector<Sint16>& samples, int rate)
{
    const Uint32 data_bytes = static_cast<Uint32>(samples.size() * 2);
    std::string bytes = "RIFF";
    put_u32(bytes, 36 + data_bytes);
    bytes += "WAVEfmt ";
    put_u32(bytes, 16);
    put_u16(bytes, 1);  // integer samples
    put_u16(bytes, 1);  // one channel
    put_u32(bytes, static_cast<Uint32>(rate));
    put_u32(bytes, static_cast<Uint32>(rate) * 2);
    put_u16(bytes, 2);
    put_u16(bytes, 16);
    bytes += "data";
    put_u32(bytes, data_bytes);
    for (Sint16 sample : samples)
        put_u16(bytes, static_cast<Uint16>(sample));
    return bytes;
}

}  // namespace

std::vector<Sint16> refusal_samples(int rate)
{
    std::vector<Sint16> samples;
    for (const Note& note : NOTES) {
        const int count = static_cast<int>(note.seconds * rate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double swell = std::min(1.0, t / ATTACK);
            // Down to nothing at the note's end: a decay, then a linear fade.
            const double fade = std::exp(-t / (note.seconds / 3)) * (1.0 - static_cast<double>(i) / count);
            const double wave = std::sin(2 * std::numbers::pi * note.hertz * t);
            samples.push_back(static_cast<Sint16>(std::lround(32767 * LOUDNESS * swell * fade * wave)));
        }
    }
    return samples;
}

ChunkPtr make_refusal_sound()
{
    constexpr int RATE = 22050;
    const std::string wav = wav_of(refusal_samples(RATE), RATE);
    return ChunkPtr(Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1));
}

}  // namespace orvellin
