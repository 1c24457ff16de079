// SPDX-License-Identifier: MIT
#include "replay.h"

#include "entities.h"

#include <SDL_image.h>

#include "text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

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

// Parses one non-blank line; false when it is no directive.
bool parse_directive(std::string_view line, bool seen_frames, Directive& d, Script& script)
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
        d.value = static_cast<uint32_t>(script.files.size());
        script.files.emplace_back(file);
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

nlohmann::ordered_json player_json(const Player& p)
{
    return {
        {"x", p.rect.x},
        {"y", p.rect.y},
        {"w", p.rect.w},
        {"h", p.rect.h},
        {"vx", p.vx},
        {"vy", p.vy},
        {"on_ground", p.on_ground},
        {"action", p.sprite.action},
        {"sprite_frame", p.sprite.frame},
        {"tick", p.sprite.timer.first},
        {"delay", p.sprite.timer.second},
        {"flip", p.sprite.flip},
        {"carrying", p.carrying ? nlohmann::ordered_json(*p.carrying) : nlohmann::ordered_json(nullptr)},
    };
}

SDL_Event key_press(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
}

SDL_Event quit_request()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

// The events queued since the last frames directive, through the platform's
// queue like a person's keys. The queue holds some 65,000 events; when it is
// full, what it holds is taken out and kept, and the rest follows, so that a
// frame gets every one of its events, in order, however many there are.
std::vector<SDL_Event> deliver(const Directive* first, const Directive* last)
{
    std::vector<SDL_Event> taken;
    long count = std::count_if(first, last, [](const Directive& d) {
        return d.kind == Directive::press || d.kind == Directive::quit;
    });
    for (; first != last; ++first) {
        if (first->kind != Directive::press && first->kind != Directive::quit)
            continue;
        SDL_Event event = scripted_event(*first);
        if (SDL_PushEvent(&event) == 1)
            continue;
        std::vector<SDL_Event> held = poll_events();
        if (taken.empty())
            taken.reserve(held.size() + static_cast<size_t>(count));
        taken.insert(taken.end(), held.begin(), held.end());
        if (SDL_PushEvent(&event) != 1)
            throw GameError(std::string("cannot queue a scripted event: ") + SDL_GetError());
    }
    std::vector<SDL_Event> rest = poll_events();
    if (taken.empty())
        return rest;
    taken.insert(taken.end(), rest.begin(), rest.end());
    return taken;
}

// An SDL stream that appends to a string: IMG_SavePNG reports success even
// when its writes to a file fail (a full disk), so the picture is encoded in
// memory and written where every write is checked.
struct PngBytes {
    std::string bytes;
    bool failed = false;
};

std::string encode_png(SDL_Surface* surface)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        throw GameError(std::string("cannot encode a picture: ") + SDL_GetError());
    PngBytes png;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<PngBytes*>(ctx->hidden.unknown.data1)->bytes.size(); };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        // Telling where it stands is all an encoder may ask of a stream
        // that only grows.
        Sint64 end = static_cast<PngBytes*>(ctx->hidden.unknown.data1)->bytes.size();
        return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? end : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<PngBytes*>(ctx->hidden.unknown.data1);
        try {
            out->bytes.append(static_cast<const char*>(data), size * count);
            return count;
        } catch (const std::exception&) {
            out->failed = true;
            return 0;
        }
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    int status = IMG_SavePNG_RW(surface, rw, 1);
    if (status != 0 || png.failed)
        throw GameError(std::string("cannot encode a picture: ") + (png.failed ? "out of memory" : IMG_GetError()));
    return std::move(png.bytes);
}

int write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return 0;
}

int write_and_close(int fd, std::string_view bytes)
{
    int error = write_all(fd, bytes);
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Follows `path` through its symbolic links to the file they name, which
// need not exist yet; 0 or the errno of what failed (ELOOP past 40 links, as
// the kernel counts).
int follow_links(std::string& path)
{
    for (int links = 0;; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0;
        if (links == 40)
            return ELOOP;
        std::string target(PATH_MAX, '\0');
        ssize_t size = readlink(path.c_str(), target.data(), target.size());
        if (size < 0)
            return errno;
        if (static_cast<size_t>(size) == target.size())
            return ENAMETOOLONG;
        target.resize(static_cast<size_t>(size));
        // A relative target is read from the link's own directory.
        if (target.empty() || target[0] != '/')
            target = path.substr(0, path.rfind('/') + 1) + target;
        path = std::move(target);
    }
}

// Writes a whole file; returns 0 or the errno of what failed. A new or
// regular file is written beside its place and renamed into it, so that a
// failed write leaves no partial picture and keeps any older one. A symbolic
// link is followed first and its target replaced so, the link staying a
// link; anything else (a device, a pipe) can only be written where it is.
int save_file(std::string path, std::string_view bytes)
{
    if (int error = follow_links(path))
        return error;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return fd < 0 ? errno : write_and_close(fd, bytes);
    }
    std::string part = path + ".XXXXXX";
    int fd = mkstemp(part.data());
    if (fd < 0)
        return errno;
    // mkstemp makes the file for its owner alone; a picture is for everyone
    // the umask lets read it, like any file the program writes.
    mode_t mask = umask(0);
    umask(mask);
    int error = fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    if (error == 0)
        error = write_and_close(fd, bytes);
    else
        close(fd);
    if (error == 0 && rename(part.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(part.c_str());
    return error;
}

void save_shot(SDL_Surface* surface, const std::string& path)
{
    if (int error = save_file(path, encode_png(surface)))
        throw GameError(path + ": " + std::strerror(error));
}

// Reads and checks the script; false after saying on `err` why it is refused.
bool read_script(const std::string& path, Script& script, std::ostream& err)
{
    std::string text;
    std::string failure;
    if (path == "-") {
        if (int error = read_all(STDIN_FILENO, text))
            failure = std::strerror(error);
    } else {
        failure = read_text_file(path, text);
    }
    std::string name = path == "-" ? "standard input" : path;
    if (!failure.empty()) {
        err << "orvellin-replay: " << name << ": cannot read the script: " << failure << '\n';
        return false;
    }
    try {
        script = parse_script(text);
    } catch (const ScriptError& e) {
        err << "orvellin-replay: " << name << ": bad " << e.what() << '\n';
        return false;
    }
    return true;
}

} // namespace

std::string format_double(double value)
{
    if (!std::isfinite(value))
        return "null";
    // "-0" would read back as the integer 0 in many JSON readers.
    if (value == 0 && std::signbit(value))
        return "-0.0";
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
#else
    return shortest_double(value);
#endif
}

std::string shortest_double(double value)
{
    // The fewest significant digits that read back as the same double; with
    // that many, printf rounds correctly, which is the digit string
    // to_chars chooses too.
    char sci[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
        if (std::strtod(sci, nullptr) == value)
            break;
    }
    std::string_view text = sci;
    std::string sign = text.front() == '-' ? "-" : "";
    text.remove_prefix(sign.size());
    size_t e = text.find('e');
    std::string mantissa(text.substr(0, e));
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    long exponent = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10);
    const long n = static_cast<long>(mantissa.size());

    // to_chars without a format writes whichever of the fixed and the
    // scientific forms is shorter, the fixed one on a tie.
    char exp_text[24];
    std::snprintf(exp_text, sizeof exp_text, "e%c%02ld", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    std::string scientific = sign + mantissa.substr(0, 1) + (n > 1 ? "." + mantissa.substr(1) : "") + exp_text;
    std::string fixed = sign;
    if (exponent >= n - 1) {
        // A whole number: the fixed form spells out its exact digits, which
        // past 2^53 are not the shortest digits followed by zeros.
        char whole[320];
        std::snprintf(whole, sizeof whole, "%.0f", value);
        fixed = whole;
    } else if (exponent >= 0)
        fixed += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." + mantissa.substr(static_cast<size_t>(exponent + 1));
    else
        fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::string trace_text(const nlohmann::ordered_json& value)
{
    // The library checks and escapes every text; the layout is the trace's
    // own: one line, ", " between items, ": " after keys. Reals are written
    // here too, since the library's form of a double reads back exactly
    // but is not always the shortest (1503.1999999999489 for
    // 1503.199999999949), and traces of old are compared byte for byte.
    using nlohmann::ordered_json;
    const auto scalar = [](const ordered_json& v) {
        return v.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    };
    std::string line;
    switch (value.type()) {
    case ordered_json::value_t::object:
        line += '{';
        for (auto item = value.begin(); item != value.end(); ++item) {
            if (item != value.begin())
                line += ", ";
            line += scalar(item.key()) + ": " + trace_text(item.value());
        }
        line += '}';
        break;
    case ordered_json::value_t::array:
        line += '[';
        for (auto item = value.begin(); item != value.end(); ++item) {
            if (item != value.begin())
                line += ", ";
            line += trace_text(*item);
        }
        line += ']';
        break;
    case ordered_json::value_t::number_float: line += format_double(value.get<double>()); break;
    default: line += scalar(value);
    }
    return line;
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
        if (!parse_directive(body, seen_frames, d, script))
            throw ScriptError("line " + std::to_string(number) + ": " + excerpt(strip(line)));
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
    return d.kind == Directive::press ? key_press(key_of(d)) : quit_request();
}

std::string trace_line(const Game& game, long frame)
{
    using nlohmann::ordered_json;
    const World& world = *game.world;
    ordered_json princess = nullptr;
    if (world.princess) {
        const Princess& p = *world.princess;
        princess = {{"x", p.rect.x}, {"y", p.rect.y}, {"sprite_frame", p.sprite.frame}, {"tick", p.sprite.timer.first}};
    }
    ordered_json gifts = ordered_json::array();
    for (const Gift* g : world.gifts)
        gifts.push_back({
            {"kind", g->sprite.name},
            {"x", g->rect.x},
            {"y", g->rect.y},
            {"vy", g->vy},
            {"action", g->sprite.action},
            {"sprite_frame", g->sprite.frame},
            {"tick", g->sprite.timer.first},
        });
    ordered_json ground_gifts = ordered_json::array();
    for (const GroundGift& g : world.ground_gifts)
        ground_gifts.push_back({
            {"kind", g.sprite.name},
            {"x", g.rect.x},
            {"y", g.rect.y},
            {"sprite_frame", g.sprite.frame},
            {"tick", g.sprite.timer.first},
            {"delay", g.sprite.timer.second},
        });
    ordered_json texts = ordered_json::array();
    for (const DrawnText& t : game.screen.texts)
        texts.push_back({{"text", t.text}, {"x", t.x}, {"y", t.y}, {"w", t.w}, {"h", t.h}});
    // Built key by key: the order of the keys is the order readers know.
    return trace_text({
        {"frame", frame},
        {"state", state_name(game.state)},
        {"run", game.run},
        {"player", player_json(*world.player)},
        {"princess", princess},
        {"gifts", gifts},
        {"ground_gifts", ground_gifts},
        {"camera", {{"x", game.camera->x}, {"y", game.camera->y}}},
        // A sorted set, so the kinds come alphabetically.
        {"delivered", world.delivered_gifts},
        {"message", world.princess_message},
        {"texts", texts},
    });
}

int replay_main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    bool realtime = false;
    bool last_only = false;
    std::string script_path;
    bool usage_ok = true;
    for (int i = 1; i < argc && usage_ok; ++i) {
        std::string arg = argv[i];
        if (arg == "--realtime" && !realtime && script_path.empty())
            realtime = true;
        else if (arg == "--last" && !last_only && script_path.empty())
            last_only = true;
        else if (script_path.empty() && !arg.empty() && (arg == "-" || arg[0] != '-'))
            script_path = arg;
        else
            usage_ok = false;
    }
    if (!usage_ok || script_path.empty()) {
        err << "usage: orvellin-replay [--realtime] [--last] SCRIPT\n";
        return 2;
    }

    Script script;
    if (!read_script(script_path, script, err))
        return 2;

    // Headless unless the caller asks to watch or listen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    try {
        Game game;
        start_game(game);
        HeldKeys held;
        game.world->held_keys = [&held] { return held; };
        // Events queued since the last frames directive start here.
        size_t queued = 0;
        long frame = 0;
        // With --last only the final frame is written: a long run is then
        // measured for the game's own cost, not the trace's.
        auto finish = [&] {
            if (last_only && frame > 0)
                out << trace_line(game, frame) << '\n';
            out.flush();
        };
        for (size_t step = 0; step < script.steps.size(); ++step) {
            const Directive& d = script.steps[step];
            switch (d.kind) {
            case Directive::hold: held = d.keys; break;
            case Directive::press:
            case Directive::quit: break;
            case Directive::shot: save_shot(game.screen.surface, script.files[d.value]); break;
            case Directive::frames:
                for (uint32_t i = 0; i < d.value; ++i) {
                    const Directive* steps = script.steps.data();
                    run_frame(game, i == 0 ? deliver(steps + queued, steps + step) : poll_events());
                    ++frame;
                    if (!last_only)
                        out << trace_line(game, frame) << '\n';
                    if (realtime)
                        wait_for_next_frame(game.clock);
                    if (!game.run) {
                        finish();
                        return 0;
                    }
                }
                queued = step + 1;
                break;
            }
        }
        finish();
        return 0;
    } catch (const std::exception& error) {
        out.flush();
        err << "orvellin: " << error.what() << '\n';
        return 1;
    }
}
