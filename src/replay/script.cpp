// SPDX-License-Identifier: MIT
#include "replay/script.h"

#include "app/key_events.h"
#include "app/keys.h"
#include "core/files.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

namespace orvellin {

namespace {

const std::map<std::string, SDL_Keycode, std::less<>> NAMED_KEYS = {
    {"space", SDLK_SPACE}, {"return", SDLK_RETURN}, {"escape", SDLK_ESCAPE}, {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT}, {"up", SDLK_UP},         {"down", SDLK_DOWN},
};

bool parse_key(std::string_view word, SDL_Keycode& key)
{
    if (word.size() == 1 && ((word[0] >= 'a' && word[0] <= 'z') || (word[0] >= '0' && word[0] <= '9'))) {
        // Letters and digits have their ASCII code as key code.
        key = static_cast<SDL_Keycode>(word[0]);
        return true;
    }
    auto it = NAMED_KEYS.find(word);
    if (it == NAMED_KEYS.end())
        return false;
    key = it->second;
    return true;
}

bool parse_count(std::string_view word, uint32_t& count)
{
    // A billion frames is some six months of play: enough for any script.
    constexpr uint32_t MOST_FRAMES = 1000000000;
    if (word.empty() || word.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    count = static_cast<uint32_t>(std::min<uint64_t>(value, MOST_FRAMES + 1ULL));
    return value >= 1 && value <= MOST_FRAMES;
}

// Blanks inside a line; the line ends were taken off by the line reader.
constexpr std::string_view BLANKS = " \t\r\v\f";

std::string_view strip(std::string_view text)
{
    size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

// Takes the next blank-separated word off the front of `rest`; one word at a
// time, so that a line of millions of words costs nothing to turn down.
bool next_word(std::string_view& rest, std::string_view& word)
{
    size_t first = rest.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) {
        rest = {};
        return false;
    }
    size_t last = rest.find_first_of(BLANKS, first);
    word = rest.substr(first, last == std::string_view::npos ? std::string_view::npos : last - first);
    rest = last == std::string_view::npos ? std::string_view() : rest.substr(last);
    return true;
}

// Exactly one word left in `rest`.
bool only_word(std::string_view rest, std::string_view& word)
{
    std::string_view extra;
    return next_word(rest, word) && !next_word(rest, extra);
}

// Why a picture's file name would lead out of the folder the runner gave,
// or nullptr: absolute paths and ".." are refused whole, even where ".."
// would climb back in, so that the rule reads at a glance.
const char* shot_name_refusal(std::string_view file)
{
    if (file.front() == '/')
        return "an absolute path; a picture's name is relative to the shots folder";
    for (std::string_view rest = file; !rest.empty();) {
        size_t slash = rest.find('/');
        if (rest.substr(0, slash) == "..")
            return "\"..\" would leave the shots folder";
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return nullptr;
}

// Parses one non-blank line; false when it is no directive, with `why` set
// where the reason is not plain from the line itself.
bool parse_directive(std::string_view line, long number, bool seen_frames, Directive& d, Script& script,
                     const char*& why)
{
    std::string_view rest = line;
    std::string_view verb;
    std::string_view arg;
    next_word(rest, verb);
    if (verb == "hold") {
        d.kind = Directive::hold;
        for (std::string_view key; next_word(rest, key);) {
            bool* slot = key == "a" ? &d.keys.a : key == "d" ? &d.keys.d : key == "w" ? &d.keys.w : nullptr;
            if (!slot || *slot)
                return false;
            *slot = true;
        }
        return true;
    }
    if (verb == "press") {
        d.kind = Directive::press;
        SDL_Keycode key = 0;
        if (!only_word(rest, arg) || !parse_key(arg, key))
            return false;
        d.value = static_cast<uint32_t>(key);
        return true;
    }
    if (verb == "quit") {
        d.kind = Directive::quit;
        return !next_word(rest, arg);
    }
    if (verb == "frames") {
        d.kind = Directive::frames;
        return only_word(rest, arg) && parse_count(arg, d.value);
    }
    if (verb == "shot") {
        d.kind = Directive::shot;
        // The rest of the line is the file name, blanks and all; a NUL would
        // cut it short on its way to the file system.
        std::string_view file = strip(line.substr(4));
        if (!seen_frames || file.empty() || (line[4] != ' ' && line[4] != '\t'))
            return false;
        if (file.find('\0') != std::string_view::npos || script.files.size() >= UINT32_MAX)
            return false;
        if ((why = shot_name_refusal(file)))
            return false;
        d.value = static_cast<uint32_t>(script.files.size());
        script.files.emplace_back(file);
        script.shot_lines.push_back(number);
        return true;
    }
    return false;
}

// A bad line as an error message shows it: short, and without bytes that
// would move a terminal's cursor or hide the rest of the message.
std::string excerpt(std::string_view line)
{
    constexpr size_t MOST = 80;
    size_t keep = line.size();
    if (keep > MOST) {
        keep = MOST;
        // Not inside a UTF-8 character.
        while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80)
            --keep;
    }
    std::string out;
    for (unsigned char c : line.substr(0, keep)) {
        if (c < 0x20 || c == 0x7F || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < line.size())
        out += "...";
    return out;
}

}  // namespace

ScriptError script_line_error(long number, std::string_view text, std::string_view reason)
{
    std::string message = "line " + std::to_string(number) + ": " + excerpt(text);
    if (!reason.empty())
        message.append(": ").append(reason);
    return ScriptError(message);
}

Script parse_script(std::string_view text)
{
    Script script;
    LineReader lines(text);
    bool seen_frames = false;
    long number = 0;
    for (std::string_view line; lines.next(line);) {
        ++number;
        std::string_view body = strip(line.substr(0, line.find('#')));
        if (body.empty())
            continue;
        Directive d{};
        const char* why = nullptr;
        if (!parse_directive(body, number, seen_frames, d, script, why))
            throw script_line_error(number, strip(line), why ? why : "");
        seen_frames = seen_frames || d.kind == Directive::frames;
        script.steps.push_back(d);
    }
    return script;
}

SDL_Keycode key_of(const Directive& d)
{
    return static_cast<SDL_Keycode>(d.value);
}

SDL_Event scripted_event(const Directive& d)
{
    return d.kind == Directive::press ? key_press_event(key_of(d)) : quit_event();
}

void QueuedEvents::iterator::skip()
{
    while (at_ != end_ && at_->kind != Directive::press && at_->kind != Directive::quit)
        ++at_;
}

size_t QueuedEvents::size() const
{
    return static_cast<size_t>(std::distance(begin(), end()));
}

ScriptPlayer::Step ScriptPlayer::next()
{
    events_made_ = false;
    events_.clear();
    frame_first_ = frame_last_ = 0;
    while (left_ == 0) {
        if (step_ == script_.steps.size())
            return Step::end;
        const Directive& d = script_.steps[step_++];
        if (d.kind == Directive::hold)
            held_ = d.keys;
        if (d.kind == Directive::shot) {
            shot_ = d.value;
            return Step::shot;
        }
        if (d.kind == Directive::frames) {
            frame_first_ = queued_;
            frame_last_ = step_ - 1;
            queued_ = step_;
            left_ = d.value;
            --left_;
            ++frame_;
            return Step::frame;
        }
    }
    --left_;
    ++frame_;
    return Step::frame;
}

QueuedEvents ScriptPlayer::queued() const
{
    const Directive* steps = script_.steps.data();
    return {steps + frame_first_, steps + frame_last_};
}

FrameInput ScriptPlayer::input() const
{
    return {held_, presses_of(events())};
}

const std::vector<SDL_Event>& ScriptPlayer::events() const
{
    if (!events_made_) {
        QueuedEvents queue = queued();
        events_.assign(queue.begin(), queue.end());
        events_made_ = true;
    }
    return events_;
}

std::string key_name(SDL_Keycode key)
{
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return std::string(1, static_cast<char>(key));
    for (const auto& [name, code] : NAMED_KEYS)
        if (code == key)
            return name;
    return "";
}

void ScriptWriter::comment(std::string_view text)
{
    out_ += "# ";
    out_ += text;
    out_ += '\n';
}

void ScriptWriter::frames(const HeldKeys& keys, long count, const std::vector<SDL_Keycode>& presses)
{
    const bool changed = !(keys == held_);
    if (changed || !presses.empty()) {
        flush();
        if (changed || hold_written_) {
            out_ += "hold";
            out_ += keys.a ? " a" : "";
            out_ += keys.d ? " d" : "";
            out_ += keys.w ? " w" : "";
            out_ += '\n';
            hold_written_ = true;
        }
        for (SDL_Keycode key : presses)
            out_ += "press " + key_name(key) + "\n";
        held_ = keys;
    }
    run_ += count;
}

void ScriptWriter::flush()
{
    if (run_ > 0)
        out_ += "frames " + std::to_string(run_) + "\n";
    run_ = 0;
}

std::string ScriptWriter::text()
{
    flush();
    return out_;
}

}  // namespace orvellin
