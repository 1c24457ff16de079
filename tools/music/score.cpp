// SPDX-License-Identifier: MIT
#include "score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace orvellin::music {
namespace {

constexpr double kEps = 1e-9;

struct SectionVoice {
    std::vector<Note> notes;  // beats relative to the section start
    double length = 0;
    double duration = 1;    // carried from note to note within the section
    double velocity = 0.8;  // likewise
    bool breath = false;    // set by ',' for the next note
};

struct Section {
    int line = 0;
    std::map<std::size_t, SectionVoice> voices;  // by voice index
    double length = 0;
};

// '#' opens a comment only at the start of a word: inside one it is a sharp, as in "f#5".
std::string_view strip_comment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool parse_number(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// "1.5", "3", or a fraction "1/3" (triplets would be unwritable in decimals).
bool parse_beats(std::string_view text, double& out) {
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        double num = 0, den = 0;
        if (!parse_number(text.substr(0, slash), num) || !parse_number(text.substr(slash + 1), den) ||
            den <= 0)
            return false;
        out = num / den;
    } else if (!parse_number(text, out)) {
        return false;
    }
    return out > 0;
}

Instrument parse_instrument(std::string_view name, bool& ok) {
    ok = true;
    if (name == "harp") return Instrument::Harp;
    if (name == "flute") return Instrument::Flute;
    if (name == "celesta") return Instrument::Celesta;
    if (name == "pad") return Instrument::Pad;
    if (name == "bass") return Instrument::Bass;
    ok = false;
    return Instrument::Harp;
}

class Parser {
public:
    explicit Parser(std::string name) : name_(std::move(name)) {}

    Score run(std::string_view text) {
        std::size_t pos = 0;
        while (pos <= text.size()) {
            std::size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos) nl = text.size();
            std::string_view line = text.substr(pos, nl - pos);
            ++line_;
            line = strip_comment(line);
            handle_line(line);
            pos = nl + 1;
        }
        finish_section();
        if (play_.empty()) fail("no 'play' line: nothing would be heard");
        for (Voice& v : score_.voices)
            std::stable_sort(v.notes.begin(), v.notes.end(),
                             [](const Note& a, const Note& b) { return a.beat < b.beat; });
        return std::move(score_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw ScoreError(name_ + ":" + std::to_string(line_) + ": " + what);
    }

    double number(const std::string& word, const char* what) const {
        double v = 0;
        if (!parse_number(word, v)) fail(std::string("expected a number for ") + what + ", got '" + word + "'");
        return v;
    }

    void handle_line(std::string_view line) {
        auto words = split_words(line);
        if (words.empty()) return;
        const std::string& key = words[0];
        if (key == "title") {
            auto at = line.find("title");
            std::string rest(line.substr(at + 5));
            rest.erase(0, rest.find_first_not_of(" \t"));
            rest.erase(rest.find_last_not_of(" \t\r") + 1);
            score_.title = rest;
        } else if (key == "tempo") {
            need(words, 2);
            score_.tempo = number(words[1], "tempo");
            if (score_.tempo < 20 || score_.tempo > 400) fail("tempo must be 20..400 beats a minute");
        } else if (key == "meter") {
            need(words, 2);
            auto slash = words[1].find('/');
            double n = number(words[1].substr(0, slash), "meter");
            if (n < 1 || n > 16 || n != std::floor(n)) fail("meter needs 1..16 whole beats a bar");
            score_.beats_per_bar = static_cast<int>(n);
        } else if (key == "form") {
            need(words, 2);
            if (words[1] == "loop") score_.loop = true;
            else if (words[1] == "once") score_.loop = false;
            else fail("form is 'loop' or 'once', not '" + words[1] + "'");
        } else if (key == "tail") {
            need(words, 2);
            score_.tail_seconds = number(words[1], "tail");
            if (score_.tail_seconds < 0 || score_.tail_seconds > 30) fail("tail must be 0..30 seconds");
        } else if (key == "reverb") {
            need(words, 3);
            score_.reverb_mix = number(words[1], "reverb mix");
            score_.reverb_room = number(words[2], "reverb room");
            if (score_.reverb_mix < 0 || score_.reverb_mix > 1 || score_.reverb_room < 0 || score_.reverb_room > 1)
                fail("reverb mix and room are 0..1");
        } else if (key == "voice") {
            declare_voice(words);
        } else if (key == "section") {
            need(words, 2);
            finish_section();
            if (sections_.count(words[1])) fail("section '" + words[1] + "' is defined twice");
            current_ = words[1];
            sections_[current_].line = line_;
        } else if (key == "play") {
            need(words, 2);
            finish_section();
            for (std::size_t i = 1; i < words.size(); ++i) play(words[i]);
        } else {
            voice_line(words);
        }
    }

    void need(const std::vector<std::string>& words, std::size_t n) const {
        if (words.size() < n) fail("'" + words[0] + "' needs " + std::to_string(n - 1) + " value(s)");
    }

    void declare_voice(const std::vector<std::string>& words) {
        need(words, 3);
        if (!sections_.empty()) fail("voices are declared before the first section");
        if (find_voice(words[1]) >= 0) fail("voice '" + words[1] + "' is declared twice");
        Voice v;
        v.name = words[1];
        bool ok = false;
        v.instrument = parse_instrument(words[2], ok);
        if (!ok) fail("unknown instrument '" + words[2] + "' (harp, flute, celesta, pad, bass)");
        for (std::size_t i = 3; i < words.size(); i += 2) {
            if (i + 1 >= words.size()) fail("'" + words[i] + "' needs a value");
            double value = number(words[i + 1], words[i].c_str());
            if (words[i] == "gain") {
                if (value < 0 || value > 2) fail("gain must be 0..2");
                v.gain = value;
            } else if (words[i] == "pan") {
                if (value < -1 || value > 1) fail("pan must be -1..1");
                v.pan = value;
            } else {
                fail("unknown voice setting '" + words[i] + "' (gain, pan)");
            }
        }
        score_.voices.push_back(std::move(v));
    }

    int find_voice(const std::string& name) const {
        for (std::size_t i = 0; i < score_.voices.size(); ++i)
            if (score_.voices[i].name == name) return static_cast<int>(i);
        return -1;
    }

    void voice_line(const std::vector<std::string>& words) {
        int index = find_voice(words[0]);
        if (index < 0) fail("'" + words[0] + "' is neither a keyword nor a declared voice");
        if (current_.empty()) fail("notes for '" + words[0] + "' come before any section");
        SectionVoice& sv = sections_[current_].voices[static_cast<std::size_t>(index)];
        for (std::size_t i = 1; i < words.size(); ++i) note_token(words[i], sv);
    }

    void note_token(const std::string& tok, SectionVoice& sv) {
        if (tok == "|") {
            double bars = sv.length / score_.beats_per_bar;
            if (std::fabs(bars - std::round(bars)) > kEps)
                fail("bar line at beat " + fmt(sv.length) + " of the section, but bars have " +
                     std::to_string(score_.beats_per_bar) + " beats");
            return;
        }
        if (tok == ",") {
            sv.breath = true;
            return;
        }
        if (tok[0] == '@') {
            double v = number(tok.substr(1), "velocity");
            if (v < 0 || v > 1) fail("velocity must be 0..1");
            sv.velocity = v;
            return;
        }
        std::string body = tok;
        if (auto colon = tok.find(':'); colon != std::string::npos) {
            body = tok.substr(0, colon);
            if (!parse_beats(tok.substr(colon + 1), sv.duration))
                fail("bad duration in '" + tok + "' (beats, e.g. :1.5 or :1/3)");
        }
        if (body != "r") {
            std::size_t start = 0;
            while (start <= body.size()) {
                std::size_t plus = body.find('+', start);
                if (plus == std::string::npos) plus = body.size();
                Note n;
                try {
                    n.freq = pitch_frequency(body.substr(start, plus - start));
                } catch (const std::invalid_argument& e) {
                    fail(std::string(e.what()) + " in '" + tok + "'");
                }
                n.beat = sv.length;
                n.beats = sv.duration;
                n.velocity = sv.velocity;
                n.breath = sv.breath;
                sv.notes.push_back(n);
                start = plus + 1;
            }
        }
        sv.breath = false;
        sv.length += sv.duration;
    }

    void finish_section() {
        if (current_.empty()) return;
        Section& s = sections_[current_];
        s.length = 0;
        for (auto& [index, sv] : s.voices) s.length = std::max(s.length, sv.length);
        for (auto& [index, sv] : s.voices)
            if (std::fabs(sv.length - s.length) > kEps)
                throw ScoreError(name_ + ":" + std::to_string(s.line) + ": in section '" + current_ + "' voice '" +
                                 score_.voices[index].name + "' lasts " + fmt(sv.length) + " beats, others " +
                                 fmt(s.length));
        double bars = s.length / score_.beats_per_bar;
        if (s.length <= 0 || std::fabs(bars - std::round(bars)) > kEps)
            throw ScoreError(name_ + ":" + std::to_string(s.line) + ": section '" + current_ + "' lasts " +
                             fmt(s.length) + " beats, not a whole number of bars");
        current_.clear();
    }

    void play(const std::string& name) {
        auto it = sections_.find(name);
        if (it == sections_.end()) fail("play: no section '" + name + "'");
        for (const auto& [index, sv] : it->second.voices)
            for (Note n : sv.notes) {
                n.beat += score_.total_beats;
                score_.voices[index].notes.push_back(n);
            }
        score_.total_beats += it->second.length;
        play_.push_back(name);
    }

    static std::string fmt(double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    }

    std::string name_;
    int line_ = 0;
    Score score_;
    std::map<std::string, Section> sections_;
    std::string current_;
    std::vector<std::string> play_;
};

}  // namespace

double pitch_frequency(std::string_view name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g')
        throw std::invalid_argument("bad pitch '" + std::string(name) + "'");
    int semitone = kSemitone[name[0] - 'a'];
    std::size_t i = 1;
    // The octave digit ends the accidentals, so "bb3" is B flat and "b3" is B.
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        throw std::invalid_argument("bad pitch '" + std::string(name) + "' (octave 0..8 expected)");
    int midi = (name[i] - '0' + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Score parse_score(std::string_view text, const std::string& name) { return Parser(name).run(text); }

Score load_score(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScoreError(path.string() + ": cannot read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_score(text.str(), path.filename().string());
}

std::size_t frame_count(const Score& s) {
    double seconds = beat_seconds(s, s.total_beats) + (s.loop ? 0.0 : s.tail_seconds);
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

}  // namespace orvellin::music
