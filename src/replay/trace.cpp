// SPDX-License-Identifier: MIT
#include "replay/trace.h"

#include "replay/numbers.h"
#include "sim/world.h"

namespace orvellin {

namespace {

// Turns the state of a game after a frame into one line of JSON text. trace_line reads the
// session's level and state and the screen's drawn texts, and gathers them in a tree whose keys
// keep the order they were added in. trace_text then walks that tree by recursion and writes the
// punctuation and the reals itself, leaving the other values to the library. Nothing in the game
// is changed.
nlohmann::ordered_json player_json(const Knight& p)
{
    // A braced list of pairs that each start with a string becomes a JSON object. A negative
    // carrying has no place in GIFTS, so it is written as null and the key stays.
    return {
        {"x", p.rect.x},
        {"y", p.rect.y},
        {"w", p.rect.w},
        {"h", p.rect.h},
        {"vx", p.vx},
        {"vy", p.vy},
        {"on_ground", p.on_ground},
        {"action", p.sprite.action()},
        {"sprite_frame", p.sprite.frame},
        {"tick", p.sprite.timer.first},
        {"delay", p.sprite.timer.second},
        {"flip", p.sprite.flip},
        {"carrying", p.carrying >= 0 ? nlohmann::ordered_json(GIFTS[static_cast<size_t>(p.carrying)].kind)
                                   : nlohmann::ordered_json(nullptr)},
    };
}

}  // namespace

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
            // The key goes through scalar too, which gives it its quotes and escapes.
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

std::string trace_line(const Game& game, long frame)
{
    using nlohmann::ordered_json;
    const Level& level = game.session->level();
    const State& state = game.session->state();
    // Stays null in a level without a princess, so the key is written either way. Otherwise her
    // place comes from the level and her animation from the state.
    ordered_json princess = nullptr;
    if (level.princess) {
        const Sprite& look = state.princess;
        princess = {{"x", level.princess->x}, {"y", level.princess->y}, {"sprite_frame", look.frame},
                    {"tick", look.timer.first}};
    }
    // Made an array outright: left as a default value, it would be written as null instead of []
    // when there are no blocks.
    ordered_json gifts = ordered_json::array();
    for (const Block& g : state.blocks)
        gifts.push_back({
            {"kind", g.sprite.name()},
            {"x", g.rect.x},
            {"y", g.rect.y},
            {"vy", g.vy},
            {"action", g.sprite.action()},
            {"sprite_frame", g.sprite.frame},
            {"tick", g.sprite.timer.first},
        });
    ordered_json ground_gifts = ordered_json::array();
    for (size_t i = 0; i < level.gifts.size(); ++i) {
        // lying runs parallel to level.gifts: the same index means the same gift in both.
        if (!state.lying[i])
            continue;
        const LyingGift& g = level.gifts[i];
        // The look is worked out from the kind and the one tick count in the state, not read from
        // the gift.
        const Sprite look = lying_sprite(g.kind, state.gift_ticks);
        ground_gifts.push_back({
            {"kind", look.name()},
            {"x", g.rect.x},
            {"y", g.rect.y},
            {"sprite_frame", look.frame},
            {"tick", look.timer.first},
            {"delay", look.timer.second},
        });
    }
    ordered_json texts = ordered_json::array();
    for (const DrawnText& t : game.screen.texts)
        texts.push_back({{"text", t.text}, {"x", t.x}, {"y", t.y}, {"w", t.w}, {"h", t.h}});
    // Built key by key: the order of the keys is the order readers know.
    return trace_text({
        {"frame", frame},
        {"state", state_name(state.screen)},
        {"run", state.run},
        {"player", player_json(state.knight)},
        {"princess", princess},
        {"gifts", gifts},
        {"ground_gifts", ground_gifts},
        {"camera", {{"x", state.camera.x}, {"y", state.camera.y}}},
        // A sorted set, so the kinds come alphabetically.
        {"delivered", kind_names(state.delivered)},
        {"message", princess_message(state)},
        {"texts", texts},
    });
}

}  // namespace orvellin
