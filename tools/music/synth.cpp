// SPDX-License-Identifier: MIT
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "levels.h"

namespace orvellin::music {
namespace {

constexpr double kFs = kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Fixed-seed generator: the same score must give the same bytes on every run.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    float bipolar() { return static_cast<float>(static_cast<double>(next() >> 11) * 0x1.0p-52 - 1.0); }

private:
    std::uint64_t state_;
};

// One period of a waveform, read with linear interpolation; cheaper than std::sin per sample,
// which matters when the tests render under the sanitizers.
class Table {
public:
    static constexpr std::size_t kSize = 4096;
    template <class F>
    explicit Table(F f) {
        for (std::size_t i = 0; i <= kSize; ++i) data_[i] = static_cast<float>(f(kTwoPi * static_cast<double>(i) / kSize));
    }
    // phase in cycles, [0, 1)
    float at(double phase) const {
        double x = phase * kSize;
        auto i = static_cast<std::size_t>(x);
        float frac = static_cast<float>(x - static_cast<double>(i));
        return data_[i] + (data_[i + 1] - data_[i]) * frac;
    }

private:
    std::array<float, kSize + 1> data_{};
};

const Table& sine_table() {
    static const Table t([](double x) { return std::sin(x); });
    return t;
}

// A soft, band-limited saw: the pad's body without the buzz of a raw saw.
const Table& pad_table() {
    static const Table t([](double x) {
        double v = 0;
        for (int h = 1; h <= 12; ++h) v += std::sin(h * x) / std::pow(h, 1.4);
        return v * 0.6;
    });
    return t;
}

inline double wrap(double phase) { return phase - std::floor(phase); }

std::size_t samples(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kFs); }

// Attack/release shaping shared by the sustained voices; t and the lengths in seconds.
inline float ramp_envelope(double t, double attack, double hold_end, double release) {
    double a = t < attack ? t / attack : 1.0;
    if (t > hold_end) a *= std::max(0.0, 1.0 - (t - hold_end) / release);
    // A raised-cosine attack starts without a corner, so no click even at short attacks.
    return static_cast<float>(a < 1.0 && t < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * a) : a);
}

// Plucked string after Karplus and Strong: a noise burst circulating in a tuned, lossy delay.
std::vector<float> harp(double freq, double seconds, double velocity, Random& rng, double brightness,
                        double ring) {
    const double t60 = std::clamp(3.2 * std::pow(220.0 / freq, 0.35), 0.8, 6.0);
    const double length = std::min(t60, seconds + ring);
    std::vector<float> out(samples(length + 0.08));

    // Period split into an integer delay and a first-order allpass for the fraction,
    // so high strings stay in tune; the two-point average adds half a sample.
    const double period = kFs / freq;
    auto delay = static_cast<std::size_t>(std::floor(period - 0.5 - 0.1));
    delay = std::max<std::size_t>(delay, 2);
    const double frac = period - 0.5 - static_cast<double>(delay);
    const float ap = static_cast<float>((1.0 - frac) / (1.0 + frac));
    const float loss = static_cast<float>(std::pow(10.0, -3.0 / (t60 * freq)));

    // Excitation: noise, softened by velocity, with the comb of a pluck a seventh along the string.
    // Both filters run round the line as a circle, so the burst has no seam: a jump where the
    // line wraps would click once every period.
    std::vector<float> noise(delay), line(delay);
    for (float& s : noise) s = rng.bipolar();
    // A finger, not a plectrum: the burst is dark, a little brighter when plucked harder.
    const float soft = static_cast<float>(std::clamp(0.93 - 0.4 * brightness * velocity, 0.3, 0.97));
    float lp = 0, lp2 = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < delay; ++i) {
            lp = lp * soft + noise[i] * (1.0f - soft);
            lp2 = lp2 * soft + lp * (1.0f - soft);
            line[i] = lp2;
        }
    const std::size_t pick = std::max<std::size_t>(1, delay / 7);
    std::vector<float> shaped(delay);
    for (std::size_t i = 0; i < delay; ++i) shaped[i] = line[i] - line[(i + delay - pick) % delay];
    float mean = 0, top = 1e-9f;
    for (float s : shaped) mean += s;
    mean /= static_cast<float>(delay);
    for (float& s : shaped) top = std::max(top, std::fabs(s -= mean));
    for (std::size_t i = 0; i < delay; ++i) line[i] = shaped[i] / top * static_cast<float>(velocity);

    // The loop filters start as if the string had always been circulating this shape; from
    // rest, they would halve the first filtered sample and click one period after the pluck.
    std::size_t pos = 0;
    float prev = line[delay - 1];
    float ap_in = 0.5f * (line[delay - 1] + line[delay - 2]) * loss, ap_out = ap_in;
    const std::size_t fade = samples(0.08), fade_from = out.size() - fade, attack = samples(0.002);
    for (std::size_t n = 0; n < out.size(); ++n) {
        float v = line[pos];
        float avg = 0.5f * (v + prev) * loss;
        prev = v;
        float y = ap * avg + ap_in - ap * ap_out;
        ap_in = avg;
        ap_out = y;
        line[pos] = y;
        if (++pos == delay) pos = 0;
        // The hand that damps the string at the end of its ring.
        float g = n < fade_from ? 1.0f : 0.5f + 0.5f * static_cast<float>(std::cos(std::numbers::pi * static_cast<double>(n - fade_from) / static_cast<double>(fade)));
        // The fingertip meets the string over a couple of milliseconds: no click at the onset.
        if (n < attack) g *= static_cast<float>(n) / static_cast<float>(attack);
        out[n] = v * g;
    }
    return out;
}

// Flute-like lead, played a phrase at a time: notes that follow on without a rest share one
// breath, slide into each other and are only tongued, as a player would; a few harmonics,
// breath noise, and vibrato that arrives once each note has settled.
std::vector<float> flute(const std::vector<Note>& phrase, double seconds_per_beat, Random& rng) {
    const double attack = 0.07, release = 0.22;
    const double begin = phrase.front().beat * seconds_per_beat;
    const double held = (phrase.back().beat + phrase.back().beats) * seconds_per_beat - begin;
    std::vector<float> out(samples(held + release));
    const Table& sine = sine_table();
    const double glide = std::exp(-1.0 / (0.025 * kFs)), follow = std::exp(-1.0 / (0.03 * kFs));
    double phase = 0, vib_phase = 0, freq = phrase.front().freq, level = phrase.front().velocity;
    float breath_lp = 0;
    std::size_t index = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kFs;
        while (index + 1 < phrase.size() && begin + t >= phrase[index + 1].beat * seconds_per_beat) ++index;
        const Note& note = phrase[index];
        const double since = begin + t - note.beat * seconds_per_beat;
        const double length = note.beats * seconds_per_beat;
        freq = note.freq + (freq - note.freq) * glide;
        level = note.velocity + (level - note.velocity) * follow;

        const double vib = std::clamp((since - 0.25) / 0.4, 0.0, 1.0) * 0.0035 * sine.at(vib_phase);
        vib_phase = wrap(vib_phase + 5.2 / kFs);
        phase = wrap(phase + freq * (1.0 + vib) / kFs);
        const float tone = sine.at(phase) + 0.22f * sine.at(wrap(phase * 2)) + 0.07f * sine.at(wrap(phase * 3)) +
                           0.03f * sine.at(wrap(phase * 4));
        breath_lp += 0.12f * (rng.bipolar() - breath_lp);

        double env = ramp_envelope(t, attack, held, release);
        // The tongue: a short dip at each new note of the phrase, deeper when the pitch repeats.
        if (index > 0 && since < 0.06) {
            const double depth = phrase[index - 1].freq == note.freq ? 0.6 : 0.25;
            env *= 1.0 - depth * (0.5 + 0.5 * std::cos(kTwoPi * (since / 0.06 - 0.5)));
        }
        // A small swell toward the middle of long notes, as a player leans into them.
        const double swell = 0.9 + 0.1 * std::sin(std::numbers::pi * std::clamp(since / std::max(length, 0.1), 0.0, 1.0));
        out[n] = static_cast<float>(level * env * swell) * (tone + 0.06f * breath_lp);
    }
    return out;
}

// Celesta / music box: a struck bar, its fourth partial bright and quick to fade.
std::vector<float> celesta(double freq, double seconds, double velocity) {
    const double length = std::min(2.2, seconds + 0.9);
    std::vector<float> out(samples(length + 0.05));
    const Table& sine = sine_table();
    const double partials[][3] = {{1.0, 1.0, 1.6}, {2.0, 0.18, 0.6}, {4.01, 0.22, 0.18}, {6.3, 0.05, 0.08}};
    for (const auto& p : partials) {
        if (freq * p[0] > kFs * 0.45) continue;
        double phase = 0, step = freq * p[0] / kFs;
        double decay = std::exp(-1.0 / (p[2] * kFs)), amp = p[1] * velocity;
        for (std::size_t n = 0; n < out.size(); ++n) {
            out[n] += static_cast<float>(amp) * sine.at(phase);
            phase = wrap(phase + step);
            amp *= decay;
        }
    }
    const std::size_t attack = samples(0.003), fade = samples(0.05);
    for (std::size_t n = 0; n < out.size(); ++n) {
        float g = n < attack ? static_cast<float>(n) / static_cast<float>(attack) : 1.0f;
        if (n + fade > out.size()) g *= static_cast<float>(out.size() - n) / static_cast<float>(fade);
        out[n] *= g;
    }
    return out;
}

// Soft pad: two slightly detuned voices that breathe in and out slowly.
std::vector<float> pad(double freq, double seconds, double velocity) {
    const double attack = 0.6, release = 1.2;
    std::vector<float> out(samples(seconds + release));
    const Table& table = pad_table();
    double p1 = 0, p2 = 0.37;
    const double s1 = freq * 1.0023 / kFs, s2 = freq * 0.9977 / kFs;
    float lp = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        double t = static_cast<double>(n) / kFs;
        float v = 0.5f * (table.at(p1) + table.at(p2));
        p1 = wrap(p1 + s1);
        p2 = wrap(p2 + s2);
        lp += 0.25f * (v - lp);
        out[n] = static_cast<float>(velocity) * ramp_envelope(t, attack, seconds, release) * lp;
    }
    return out;
}

// Round plucked bass: fundamental with a little second and third, settling after the pluck.
std::vector<float> bass(double freq, double seconds, double velocity) {
    const double release = 0.15;
    std::vector<float> out(samples(seconds + release));
    const Table& sine = sine_table();
    double phase = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        double t = static_cast<double>(n) / kFs;
        float tone = sine.at(phase) + 0.3f * sine.at(wrap(phase * 2)) + 0.1f * sine.at(wrap(phase * 3));
        phase = wrap(phase + freq / kFs);
        double body = 0.55 + 0.45 * std::exp(-t / 0.35);
        out[n] = static_cast<float>(velocity * body) * ramp_envelope(t, 0.012, seconds, release) * tone;
    }
    return out;
}

// A small hall after Schroeder and Moorer: eight damped combs and four allpasses a side,
// the right side's lines a little longer so the two sides do not match.
class Reverb {
public:
    explicit Reverb(double room) {
        static constexpr std::size_t kComb[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr std::size_t kAllpass[] = {556, 441, 341, 225};
        const float feedback = static_cast<float>(0.7 + 0.28 * room);
        for (int side = 0; side < 2; ++side) {
            std::size_t spread = side ? 23 : 0;
            for (std::size_t len : kComb) combs_[side].push_back({std::vector<float>(len + spread), 0, 0, feedback});
            for (std::size_t len : kAllpass) allpasses_[side].push_back({std::vector<float>(len + spread), 0});
        }
        predelay_.assign(samples(0.025), 0.0f);
    }

    void process(float in_l, float in_r, float& out_l, float& out_r) {
        float in = (in_l + in_r) * 0.015f;
        std::swap(in, predelay_[pd_]);
        if (++pd_ == predelay_.size()) pd_ = 0;
        float out[2];
        for (int side = 0; side < 2; ++side) {
            float acc = 0;
            for (Comb& c : combs_[side]) {
                float y = c.buf[c.pos];
                c.store = y * 0.7f + c.store * 0.3f;  // damping: the room swallows highs first
                c.buf[c.pos] = in + c.store * c.feedback;
                if (++c.pos == c.buf.size()) c.pos = 0;
                acc += y;
            }
            for (Allpass& a : allpasses_[side]) {
                float b = a.buf[a.pos];
                a.buf[a.pos] = acc + b * 0.5f;
                if (++a.pos == a.buf.size()) a.pos = 0;
                acc = b - acc;
            }
            out[side] = acc;
        }
        out_l = out[0];
        out_r = out[1];
    }

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t pos;
        float store;
        float feedback;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t pos;
    };
    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
    std::vector<float> predelay_;
    std::size_t pd_ = 0;
};

// Notes sounded as one gesture: a flute's phrase, or any other instrument's single note.
std::vector<std::vector<Note>> gestures(const Voice& voice) {
    std::vector<std::vector<Note>> out;
    for (const Note& note : voice.notes) {
        const bool follows = voice.instrument == Instrument::Flute && !note.breath && !out.empty() &&
                             std::fabs(out.back().back().beat + out.back().back().beats - note.beat) < 1e-9 &&
                             out.back().back().beat < note.beat;
        if (follows) out.back().push_back(note);
        else out.push_back({note});
    }
    return out;
}

// A harpist leans on the downbeat and lets the off-beats fall lighter, and no two plucks are
// quite the same; without this the arpeggios sound like a machine.
double harp_touch(const Note& note, int beats_per_bar, Random& rng) {
    const double in_bar = std::fmod(note.beat, beats_per_bar);
    const double accent = in_bar < 1e-6 ? 1.0 : std::fabs(in_bar - std::round(in_bar)) < 1e-6 ? 0.9 : 0.8;
    return std::min(1.0, note.velocity * accent * (1.0 + 0.05 * rng.bipolar()));
}

std::vector<float> render_gesture(const Voice& voice, const std::vector<Note>& notes, const Score& score,
                                  Random& rng) {
    const double seconds_per_beat = beat_seconds(score, 1.0);
    Note note = notes.front();
    if (voice.instrument == Instrument::Harp) note.velocity = harp_touch(note, score.beats_per_bar, rng);
    const double seconds = note.beats * seconds_per_beat;
    switch (voice.instrument) {
        case Instrument::Harp: return harp(note.freq, seconds, note.velocity, rng, 0.55, 1.4);
        case Instrument::Flute: return flute(notes, seconds_per_beat, rng);
        case Instrument::Celesta: return celesta(note.freq, seconds, note.velocity);
        case Instrument::Pad: return pad(note.freq, seconds, note.velocity);
        case Instrument::Bass: return bass(note.freq, seconds, note.velocity);
    }
    throw std::logic_error("instrument without a model");
}

}  // namespace

std::vector<float> render_mix(const Score& score) {
    const std::size_t frames = frame_count(score);
    if (frames == 0) throw std::invalid_argument("score '" + score.title + "' has no length");
    // Notes are laid into a longer buffer first; for a loop, whatever runs past the end is then
    // folded onto the start, which is what the listener hears on the second time round.
    std::vector<float> left(frames), right(frames);
    std::vector<float> over_l, over_r;
    for (std::size_t v = 0; v < score.voices.size(); ++v) {
        const Voice& voice = score.voices[v];
        const double angle = (voice.pan + 1.0) * std::numbers::pi / 4.0;
        const float gl = static_cast<float>(voice.gain * std::cos(angle) * std::numbers::sqrt2);
        const float gr = static_cast<float>(voice.gain * std::sin(angle) * std::numbers::sqrt2);
        Random rng(0x0E7E111Full + v * 0x1000193ull);
        for (const std::vector<Note>& gesture : gestures(voice)) {
            const auto start = static_cast<std::size_t>(std::llround(beat_seconds(score, gesture.front().beat) * kFs));
            std::vector<float> sound = render_gesture(voice, gesture, score, rng);
            for (std::size_t i = 0; i < sound.size(); ++i) {
                std::size_t at = start + i;
                if (at >= frames) {
                    if (!score.loop) break;
                    at %= frames;
                }
                left[at] += sound[i] * gl;
                right[at] += sound[i] * gr;
            }
        }
    }

    // The room: for a loop it is run over the piece twice and the second pass kept, so the
    // reverberation of the last bars is already sounding under the first.
    Reverb room(score.reverb_room);
    const float wet = static_cast<float>(score.reverb_mix * 3.0);
    const float dry = static_cast<float>(1.0 - 0.5 * score.reverb_mix);
    std::vector<float> out(frames * 2);
    for (int pass = score.loop ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = 0; i < frames; ++i) {
            float wl = 0, wr = 0;
            room.process(left[i], right[i], wl, wr);
            if (pass == 1) {
                out[2 * i] = dry * left[i] + wet * wl;
                out[2 * i + 1] = dry * right[i] + wet * wr;
            }
        }
    }
    if (!score.loop) {
        // Let the last of the room die to true silence rather than stop on a sample.
        const std::size_t fade = std::min(frames, samples(std::min(1.5, score.tail_seconds)));
        for (std::size_t i = frames - fade; i < frames; ++i) {
            double x = static_cast<double>(frames - i) / static_cast<double>(fade);
            float g = static_cast<float>(x * x);
            out[2 * i] *= g;
            out[2 * i + 1] *= g;
        }
    }
    return out;
}

std::vector<std::int16_t> render(const Score& score) {
    std::vector<float> mix = render_mix(score);
    const std::size_t frames = mix.size() / 2;
    const double rms = gated_rms(mix.data(), frames, 1.0);
    const double top = peak(mix.data(), frames, 1.0);
    if (rms <= 0 || top <= 0) throw std::invalid_argument("score '" + score.title + "' is silent");
    const double gain = std::min(from_dbfs(kTargetRmsDbfs) / rms, from_dbfs(kPeakCeilingDbfs) / top);
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        double v = std::round(static_cast<double>(mix[i]) * gain * 32767.0);
        pcm[i] = static_cast<std::int16_t>(std::clamp(v, -32767.0, 32767.0));
    }
    return pcm;
}

void write_wav(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(kSampleRate);
    u32(kSampleRate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
    if (!out) throw std::runtime_error("failed writing " + path.string());
}

}  // namespace orvellin::music
