// SPDX-License-Identifier: MIT
#include "app/level_pack.h"

#include "app/progress.h"
#include "core/error.h"
#include "core/files.h"
#include "sim/level.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvellin {

namespace {

// Compared with `std::string::size`, which counts bytes: a letter outside ASCII takes more than
// one in UTF-8.
constexpr size_t MOST_NAME = 40;

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The next field of a line, up to a blank.
std::string_view field(std::string_view& rest)
{
    // Blanks are dropped before the field, not after it: "a.txt star Hall" gives "a.txt" and
    // leaves " star Hall" for the next call. A line that has run out gives an empty field.
    rest = trimmed(rest);
    const size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    std::string_view taken = rest.substr(0, end);
    rest.remove_prefix(end);
    return taken;
}

// Reads names parted by commas into `set`. On false the set may be half filled and must not be
// used.
bool endings_of(std::string_view text, EndingSet& set)
{
    set = 0;
    if (text == "-")
        return true;
    while (!text.empty()) {
        const size_t comma = std::min(text.find(','), text.size());
        const std::string_view name = text.substr(0, comma);
        bool known = false;
        for (Ending ending : ENDINGS)
            if (name == ending_name(ending)) {
                set |= ending_bit(ending);
                known = true;
            }
        if (!known)
            return false;
        // The last name has no comma after it: for "star", `comma` is 4 and the removal must stop
        // at 4, as a view may not be cut past its end.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    // An empty field never enters the loop and fails here, so a level without endings has to say
    // so with "-".
    return set != 0;
}

// A file name within the pack's folder: a plain name, never a path.
bool plain_file_name(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
        name.find('\\') == std::string_view::npos;
}

// A file that cannot be read or loaded becomes a `refusal` on its entry, not an exception, so one
// bad level does not cost the player the rest of the list.
ListedLevel listed(const std::string& folder, const std::string& file, std::string name)
{
    ListedLevel level;
    level.name = std::move(name);
    std::string text;
    const std::string path = folder + "/" + file;
    if (std::string failure = read_text_file(path, LEVEL_TEXT, text); !failure.empty()) {
        level.refusal = file + ": " + failure;
        return level;
    }
    try {
        level.level = std::make_shared<const Level>(load_level_text(text, file));
        // Taken from the file's text only once the loader has accepted it, so a level refused by
        // the loader has no key.
        level.key = level_key(text);
    } catch (const GameError& refused) {
        level.refusal = refused.what();
    }
    return level;
}

std::vector<std::string> own_files(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder sets `error` at once and gives an empty list. `increment` sets `error`
    // anew, so an entry whose type could not be read does not end the walk.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with('.') && !it->is_directory(error))
            names.push_back(name);
    }
    // A directory is walked in no promised order, so sorting comes before the cut: of 203 files,
    // the last three by name are dropped, the same ones each time.
    std::sort(names.begin(), names.end());
    if (names.size() > MOST_OWN_LEVELS)
        names.resize(MOST_OWN_LEVELS);
    return names;
}

}  // namespace

std::vector<PackEntry> read_pack_index(std::string_view text, const std::string& where)
{
    std::vector<PackEntry> entries;
    LineReader lines(text);
    int number = 0;
    for (std::string_view line; lines.next(line);) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line.starts_with('#'))
            continue;
        PackEntry entry;
        entry.file = field(line);
        const std::string_view endings = field(line);
        // The name is all that remains after two fields, so it may hold blanks itself.
        entry.name = trimmed(line);
        // Builds the error and leaves the throwing to the checks below.
        const auto refuse = [&](const std::string& why) {
            return GameError(where + ": line " + std::to_string(number) + ": " + why);
        };
        // `listed` joins this name to the folder with a slash, so a separator or ".." could lead
        // out of the pack.
        if (!plain_file_name(entry.file))
            throw refuse("\"" + entry.file + "\" is not a file name in the level folder");
        if (!endings_of(endings, entry.reachable))
            throw refuse("\"" + std::string(endings) + "\" is not a list of endings (all, star, impressed, tasteful) or -");
        if (entry.name.empty() || entry.name.size() > MOST_NAME)
            throw refuse("a level wants a name of 1 to " + std::to_string(MOST_NAME) + " characters");
        entries.push_back(std::move(entry));
    }
    return entries;
}

LevelList read_level_list(const std::string& pack_folder, const std::string& own_folder)
{
    LevelList list;
    const std::string index = pack_folder + "/" + PACK_INDEX;
    std::error_code error;
    // With the error code given, a failed look counts as no index and the player's own levels are
    // still listed. An index that exists but cannot be read or parsed ends the whole call with a
    // GameError.
    if (std::filesystem::exists(index, error)) {
        std::string text;
        if (std::string failure = read_text_file(index, LEVEL_TEXT, text); !failure.empty())
            throw GameError(index + ": " + failure);
        for (const PackEntry& entry : read_pack_index(text, index)) {
            ListedLevel level = listed(pack_folder, entry.file, entry.name);
            level.reachable = entry.reachable;
            list.push_back(std::move(level));
        }
    }
    if (!own_folder.empty())
        for (const std::string& file : own_files(own_folder)) {
            // Own files have no index, so the file name doubles as the name shown and `reachable`
            // is left as it was made.
            ListedLevel level = listed(own_folder, file, file);
            level.own = true;
            list.push_back(std::move(level));
        }
    return list;
}

}  // namespace orvellin
