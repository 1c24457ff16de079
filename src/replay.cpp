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

void append_escaped(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// A small writer for flat JSON objects: key order is the order of calls.
struct JsonObject {
    std::string text = "{";
    void key(const char* name)
    {
        if (text.size() > 1)
            text += ", ";
        append_escaped(text, name);
        text += ": ";
    }
    JsonObject& num(const char* name, long value)
    {
        key(name);
        text += std::to_string(value);
        return *this;
    }
    JsonObject& real(const char* name, double value)
    {
        key(name);
        text += format_double(value);
        return *this;
    }
    JsonObject& flag(const char* name, bool value)
    {
        key(name);
        text += value ? "true" : "false";
        return *this;
    }
    JsonObject& str(const char* name, const std::string& value)
    {
        key(name);
        append_escaped(text, value);
        return *this;
    }
    JsonObject& raw(const char* name, const std::string& json)
    {
        key(name);
        text += json;
        return *this;
    }
    std::string done() const { return text + "}"; }
};

template <class T, class F>
std::string json_list(const T& items, F to_json)
{
    std::string out = "[";
    for (const auto& item : items) {
        if (out.size() > 1)
            out += ", ";
        out += to_json(item);
    }
    return out + "]";
}

std::string player_json(const Player& p)
{
    JsonObject o;
    o.num("x", p.rect.x).num("y", p.rect.y).num("w", p.rect.w).num("h", p.rect.h);
    o.num("vx", p.vx).real("vy", p.vy).flag("on_ground", p.on_ground);
    o.str("action", p.sprite.action).num("sprite_frame", p.sprite.frame);
    o.num("tick", p.sprite.timer.first).num("delay", p.sprite.timer.second).flag("flip", p.sprite.flip);
    if (p.carrying)
        o.str("carrying", *p.carrying);
    else
        o.raw("carrying", "null");
    return o.done();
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
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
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
    const World& world = *game.world;
    JsonObject o;
    o.num("frame", frame).str("state", state_name(game.state)).flag("run", game.run);
    o.raw("player", player_json(*world.player));
    if (world.princess) {
        const Princess& p = *world.princess;
        o.raw("princess", JsonObject()
                              .num("x", p.rect.x)
                              .num("y", p.rect.y)
                              .num("sprite_frame", p.sprite.frame)
                              .num("tick", p.sprite.timer.first)
                              .done());
    } else {
        o.raw("princess", "null");
    }
    o.raw("gifts", json_list(world.gifts, [](const Gift* g) {
              return JsonObject()
                  .str("kind", g->sprite.name)
                  .num("x", g->rect.x)
                  .num("y", g->rect.y)
                  .real("vy", g->vy)
                  .str("action", g->sprite.action)
                  .num("sprite_frame", g->sprite.frame)
                  .num("tick", g->sprite.timer.first)
                  .done();
          }));
    o.raw("ground_gifts", json_list(world.ground_gifts, [](const GroundGift& g) {
              return JsonObject()
                  .str("kind", g.sprite.name)
                  .num("x", g.rect.x)
                  .num("y", g.rect.y)
                  .num("sprite_frame", g.sprite.frame)
                  .num("tick", g.sprite.timer.first)
                  .num("delay", g.sprite.timer.second)
                  .done();
          }));
    o.raw("camera", JsonObject().num("x", game.camera->x).num("y", game.camera->y).done());
    o.raw("delivered", json_list(world.delivered_gifts, [](const std::string& kind) {
              std::string s;
              append_escaped(s, kind);
              return s;
          }));
    o.str("message", world.princess_message);
    o.raw("texts", json_list(game.screen.texts, [](const DrawnText& t) {
              return JsonObject().str("text", t.text).num("x", t.x).num("y", t.y).num("w", t.w).num("h", t.h).done();
          }));
    return o.done();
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
