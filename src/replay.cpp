#include "replay.h"

#include "entities.h"

#include <SDL_image.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

const std::map<std::string, SDL_Keycode> NAMED_KEYS = {
    {"space", SDLK_SPACE}, {"return", SDLK_RETURN}, {"escape", SDLK_ESCAPE}, {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT}, {"up", SDLK_UP},         {"down", SDLK_DOWN},
};

bool parse_key(const std::string& word, SDL_Keycode& key)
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

bool parse_count(const std::string& word, long& count)
{
    // A billion frames is some six months of play: enough for any script.
    constexpr long MOST_FRAMES = 1000000000;
    if (word.empty() || word.size() > 10)
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    count = std::stol(word);
    return count >= 1 && count <= MOST_FRAMES;
}

std::string strip(const std::string& text)
{
    const char* blanks = " \t\r\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Parses one non-blank line; false when it is no directive.
bool parse_directive(const std::string& line, bool seen_frames, Directive& d)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::vector<std::string> args{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (verb == "hold") {
        d.kind = Directive::hold;
        for (const std::string& key : args) {
            bool* slot = key == "a" ? &d.keys.a : key == "d" ? &d.keys.d : key == "w" ? &d.keys.w : nullptr;
            if (!slot || *slot)
                return false;
            *slot = true;
        }
        return true;
    }
    if (verb == "press") {
        d.kind = Directive::press;
        return args.size() == 1 && parse_key(args[0], d.key);
    }
    if (verb == "quit") {
        d.kind = Directive::quit;
        return args.empty();
    }
    if (verb == "frames") {
        d.kind = Directive::frames;
        return args.size() == 1 && parse_count(args[0], d.count);
    }
    if (verb == "shot") {
        d.kind = Directive::shot;
        // The rest of the line is the file name, blanks and all.
        d.file = strip(line.substr(4));
        return seen_frames && !d.file.empty() && line.size() > 4 && (line[4] == ' ' || line[4] == '\t');
    }
    return false;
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

} // namespace

std::string format_double(double value)
{
    if (!std::isfinite(value))
        return "null";
    // "-0" would read back as the integer 0 in many JSON readers.
    if (value == 0 && std::signbit(value))
        return "-0.0";
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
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

std::vector<Directive> parse_script(const std::string& text)
{
    std::vector<Directive> script;
    std::istringstream lines(text);
    std::string line;
    bool seen_frames = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string body = strip(line.substr(0, line.find('#')));
        if (body.empty())
            continue;
        Directive d{};
        if (!parse_directive(body, seen_frames, d))
            throw ScriptError("line " + std::to_string(number) + ": " + strip(line));
        seen_frames = seen_frames || d.kind == Directive::frames;
        script.push_back(d);
    }
    return script;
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

    std::string text;
    if (script_path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(script_path, std::ios::binary);
        if (!in) {
            err << "orvellin-replay: " << script_path << ": cannot open the script\n";
            return 2;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<Directive> script;
    try {
        script = parse_script(text);
    } catch (const ScriptError& e) {
        err << "orvellin-replay: " << script_path << ": bad " << e.what() << '\n';
        return 2;
    }

    // Headless unless the caller asks to watch or listen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    try {
        Game game;
        start_game(game);
        HeldKeys held;
        game.world->held_keys = [&held] { return held; };
        std::vector<SDL_Event> queued;
        long frame = 0;
        // With --last only the final frame is written: a long run is then
        // measured for the game's own cost, not the trace's.
        auto finish = [&] {
            if (last_only && frame > 0)
                out << trace_line(game, frame) << '\n';
            out.flush();
        };
        for (const Directive& d : script) {
            switch (d.kind) {
            case Directive::hold: held = d.keys; break;
            case Directive::press: queued.push_back(key_press(d.key)); break;
            case Directive::quit: queued.push_back(quit_request()); break;
            case Directive::shot:
                if (IMG_SavePNG(game.screen.surface, d.file.c_str()) != 0)
                    throw GameError(d.file + ": " + IMG_GetError());
                break;
            case Directive::frames:
                for (long i = 0; i < d.count; ++i) {
                    // Through the platform's queue, like a person's keys.
                    for (SDL_Event& event : queued)
                        SDL_PushEvent(&event);
                    queued.clear();
                    run_frame(game, poll_events());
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
