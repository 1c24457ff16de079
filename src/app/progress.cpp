// SPDX-License-Identifier: MIT
#include "app/progress.h"

#include "app/keys.h"

#include <algorithm>

#include "core/files.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace orvellin {

namespace {

// Far above what a player's progress holds (some 40 bytes an ending found),
// and small enough that a stray large file is refused before it is read.
const TextKind PROGRESS_TEXT{1u << 20, "larger than the 1 MiB a progress file may be"};
// At 60 frames a second this is about 193 days of play, and its ten digits are the longest word
// whole_number takes.
constexpr long MOST_FRAMES = 1'000'000'000;
constexpr int MOST_WINDOW = 100'000;

const std::string HEADER = "orvellin progress ";

// Compares with the same ending_name that progress_text writes, so the two directions cannot drift
// apart. Without a match `ending` is left alone.
bool ending_named(std::string_view name, Ending& ending)
{
    for (Ending e : ENDINGS)
        if (name == ending_name(e)) {
            ending = e;
            return true;
        }
    return false;
}

// Digits only, so a sign or a decimal point is refused before std::stol sees it, while leading
// zeros pass. `value` is also written when it exceeds `most`, so only the result tells whether it
// may be used.
bool whole_number(const std::string& word, long most, long& value)
{
    if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stol(word);
    return value <= most;
}

bool switch_named(const std::string& word, bool& on)
{
    if (word != "on" && word != "off")
        return false;
    on = word == "on";
    return true;
}

}  // namespace

// Each number is set once and then stays, with 0 meaning not yet, which is why frames count from
// 1. A run that leaves the title at frame 121 and ends at 720 gives frames() 720 - 121 + 1 = 600.
void RunFrames::after_frame(const State& state, long frame)
{
    if (left_title == 0 && state.screen != ScreenState::start && state.screen != ScreenState::levels)
        left_title = frame;
    if (ended == 0 && state.screen == ScreenState::end)
        ended = frame;
}

bool Progress::reached(const std::string& level, Ending ending, long frames, bool assisted)
{
    // Makes the level's entry when it is new. The ending is then missing too, so the code below
    // always fills it and no empty level stays behind.
    auto& best = endings[level];
    auto found = best.find(ending);
    // At the same frames, a run without the assist betters one with it.
    if (found != best.end() &&
        (found->second.frames < frames || (found->second.frames == frames && (assisted || !found->second.assisted))))
        return false;
    // Over a kept assisted 600 this stores an unassisted 600, but not another assisted one. Fewer
    // frames win whatever the assist: an assisted 599 replaces an unassisted 600.
    best[ending] = BestRun{frames, assisted};
    return true;
}

std::string level_key(std::string_view level_text)
{
    // FNV-1a: a level's text is small, and the key only needs to tell levels apart.
    uint64_t hash = 0xcbf29ce484222325ULL;
    // Unsigned, because a negative char would widen with its high bits set and give text beyond
    // ASCII another hash where char is signed.
    for (unsigned char c : level_text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    // Filled from the last digit back, four bits at a time. Leading zeros stay, so a key always
    // has the 16 characters read_progress asks for.
    std::string text(16, '0');
    for (size_t i = 16; i-- > 0; hash >>= 4)
        text[i] = "0123456789abcdef"[hash & 15];
    return text;
}

std::string progress_text(const Progress& progress)
{
    std::ostringstream out;
    out << HEADER << PROGRESS_VERSION << '\n';
    out << "music " << (progress.music_on ? "on" : "off") << '\n';
    out << "speed " << progress.speed << '\n';
    out << "reduced_motion " << (progress.reduced_motion ? "on" : "off") << '\n';
    out << "pad " << progress.pad[0] << ' ' << progress.pad[1] << '\n';
    out << "keys " << progress.keys[0] << ' ' << progress.keys[1] << ' ' << progress.keys[2] << ' ' << progress.keys[3]
        << '\n';
    out << "full_screen " << (progress.full_screen ? "on" : "off") << '\n';
    out << "window " << progress.window_width << ' ' << progress.window_height << '\n';
    // Both maps are ordered, so equal progress always gives the same text. The last word is
    // written only for assisted runs; the reader takes its absence as unassisted.
    for (const auto& [level, endings] : progress.endings)
        for (const auto& [ending, best] : endings)
            out << "ending " << level << ' ' << ending_name(ending) << ' ' << best.frames
                << (best.assisted ? " assisted" : "") << '\n';
    return out.str();
}

namespace {

// Four different keys a player can have: none of them one the game keeps.
bool keys_named(const std::array<std::string, 4>& words, std::array<int, 4>& keys)
{
    std::array<int, 4> read{};
    for (size_t i = 0; i < words.size(); ++i) {
        long code = 0;
        // The range is checked before the cast to a scan code. The lambda answers SDLK_UNKNOWN for
        // every key, so the keyboard layout in use plays no part. The search covers just the keys
        // read so far, not the zeros after them.
        if (!whole_number(words[i], SDL_NUM_SCANCODES - 1, code) ||
            kept_key(static_cast<SDL_Scancode>(code), [](SDL_Scancode) -> SDL_Keycode { return SDLK_UNKNOWN; }) ||
            std::find(read.begin(), read.begin() + static_cast<long>(i), code) != read.begin() + static_cast<long>(i))
            return false;
        read[i] = static_cast<int>(code);
    }
    keys = read;
    return true;
}

}  // namespace

bool read_progress(std::string_view text, Progress& progress, std::string& why)
{
    // Filled from the defaults and moved into `progress` only once every line has passed. A
    // setting the text doesn't mention therefore takes its default, not the value `progress` held.
    Progress read;
    LineReader lines(text);
    std::string_view line;
    if (!lines.next(line) || line.substr(0, HEADER.size()) != HEADER) {
        why = "it is not a progress file";
        return false;
    }
    // Compared as text, so even a trailing space after the number counts as another version.
    if (line.substr(HEADER.size()) != std::to_string(PROGRESS_VERSION)) {
        why = "it is of another version (" + std::string(line.substr(HEADER.size())) + ", where this game reads " +
            std::to_string(PROGRESS_VERSION) + ")";
        return false;
    }
    for (long number = 2; lines.next(line); ++number) {
        std::istringstream words{std::string(line)};
        std::string what, a, b, c, more, beyond;
        // Words the line lacks stay empty. Each kind below tests the first slot past its own words
        // for emptiness, which refuses a line with too many.
        words >> what >> a >> b >> c >> more >> beyond;
        long width = 0, height = 0, frames = 0, speed = 0;
        Ending ending{};
        bool fine = false;
        if (what == "music")
            fine = switch_named(a, read.music_on) && b.empty();
        else if (what == "speed") {
            fine = whole_number(a, 100, speed) && b.empty() &&
                std::find(std::begin(SPEEDS), std::end(SPEEDS), speed) != std::end(SPEEDS);
            // Stored even when the line is not fine, since `read` is then dropped whole.
            read.speed = static_cast<int>(speed);
        } else if (what == "pad") {
            long jump = 0, give = 0;
            fine = whole_number(a, SDL_CONTROLLER_BUTTON_MAX, jump) && whole_number(b, SDL_CONTROLLER_BUTTON_MAX, give) &&
                movable_pad_button(static_cast<int>(jump)) && movable_pad_button(static_cast<int>(give)) &&
                jump != give && c.empty();
            read.pad = {static_cast<int>(jump), static_cast<int>(give)};
        } else if (what == "keys") {
            fine = keys_named({a, b, c, more}, read.keys) && beyond.empty();
        } else if (what == "reduced_motion")
            fine = switch_named(a, read.reduced_motion) && b.empty();
        else if (what == "full_screen")
            fine = switch_named(a, read.full_screen) && b.empty();
        else if (what == "window") {
            fine = whole_number(a, MOST_WINDOW, width) && whole_number(b, MOST_WINDOW, height) && c.empty();
            read.window_width = static_cast<int>(width);
            read.window_height = static_cast<int>(height);
        } else if (what == "ending") {
            // Zero frames are refused, as RunFrames uses 0 for a run that has not ended.
            fine = a.size() == 16 && a.find_first_not_of("0123456789abcdef") == std::string::npos &&
                ending_named(b, ending) && whole_number(c, MOST_FRAMES, frames) && frames > 0 &&
                (more.empty() || more == "assisted") && beyond.empty();
            // Goes through reached, so if an ending is listed twice the better run stays,
            // whichever comes first.
            if (fine)
                read.reached(a, ending, frames, more == "assisted");
        } else if (what.empty()) {
            fine = true;
        }
        // An unknown first word lands here too, with `fine` still false. One such line refuses the
        // whole text.
        if (!fine) {
            why = "line " + std::to_string(number) + " is damaged";
            return false;
        }
    }
    progress = std::move(read);
    return true;
}

ProgressFile::ProgressFile(std::string folder, std::ostream& err, Write write)
    : folder_(std::move(folder)), err_(err), write_(std::move(write))
{
    if (!write_)
        write_ = [](const Folder& in, const std::string& name, std::string_view bytes) {
            return in.write_file(name, bytes);
        };
}

std::string ProgressFile::path() const
{
    return (std::filesystem::path(folder_) / PROGRESS_FILE).string();
}

void ProgressFile::say_once(const std::string& line)
{
    // load and save share this flag, so whichever speaks first is the only one heard. Damage is
    // reported by load_kept straight to the stream, without it.
    if (said_)
        return;
    said_ = true;
    err_ << "orvellin: " << line << '\n';
}

Progress load_kept(const std::string* text, const std::string& where,
                   const std::function<std::string()>& set_aside, std::ostream& err)
{
    Progress progress;
    std::string why;
    // No text is an ordinary first start and passes silently.
    if (!text || read_progress(*text, progress, why))
        return progress;
    err << "orvellin: " << where << ": " << why << "; " << set_aside() << ", and the game starts from nothing\n";
    return Progress{};
}

Progress ProgressFile::load()
{
    std::string text;
    const std::string failure = read_text_file(path(), PROGRESS_TEXT, text);
    // A missing file is recognised by its message, the one strerror gives for ENOENT, and is not
    // worth a line.
    if (!failure.empty() && failure != std::strerror(ENOENT))
        say_once(path() + ": " + failure + "; the game starts from nothing");
    // A file that could not be read is passed as null, so it stays under its name; just one that
    // was read and found damaged is renamed.
    return load_kept(failure.empty() ? &text : nullptr, path(), [this] {
        // Under a name not yet taken, for the player to look at.
        std::error_code ec;
        std::string aside;
        for (int n = 0; n < 1000; ++n) {
            aside = path() + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
            // symlink_status does not follow links, so a dangling link counts as a taken name. The
            // names tried are progress.txt.damaged, then progress.txt.damaged.1 and so on.
            if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec)))
                break;
        }
        // The lookups above may have left an error in `ec`; rename clears it on success, so the
        // answer speaks of the rename alone.
        std::filesystem::rename(path(), aside, ec);
        return ec ? "it could not be set aside (" + ec.message() + ")" : "set aside as " + aside;
    }, err_);
}

bool ProgressFile::save(const Progress& progress)
{
    std::error_code ec;
    // The result is not looked at here: a folder that could not be made shows up as the error from
    // opening it.
    std::filesystem::create_directories(folder_, ec);
    Folder folder;
    int error = folder.open(folder_);
    if (error == 0)
        error = write_(folder, PROGRESS_FILE, progress_text(progress));
    if (error != 0) {
        // Said once, but false is returned at each failure.
        say_once("cannot keep progress in " + folder_ + ": " + std::strerror(error) + "; the game plays on without it");
        return false;
    }
    return true;
}

std::string progress_folder()
{
    char* path = SDL_GetPrefPath("", "orvellin");
    if (!path)
        return "";
    // Copied first, because SDL's string has to be given back with SDL_free.
    std::string folder = path;
    SDL_free(path);
    return folder;
}

}  // namespace orvellin
