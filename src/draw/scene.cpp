// SPDX-License-Identifier: MIT
#include "draw/scene.h"

#include "draw/hud.h"
#include "draw/images.h"
#include "sim/entities.h"

#include <array>

namespace orvellin {

namespace {

// The sky moves by one pixel for every eight the view moves, so it reads as
// far away; kept on the art's 4-pixel grid.
int sky_offset(const Camera& camera)
{
    return camera.x / 8 / 4 * 4;
}

void draw_lying_gifts(Screen& screen, const Level& level, const State& state)
{
    const Camera& camera = state.camera;
    const PixelRect view = camera.view();
    // The gifts of a kind all show the same image.
    std::array<const Image*, KIND_COUNT> images;
    for (size_t kind = 0; kind < KIND_COUNT; ++kind)
        images[kind] = &image_of(lying_sprite(static_cast<int>(kind), state.gift_ticks));
    for (size_t i = 0; i < level.gifts.size(); ++i) {
        if (!state.lying[i])
            continue;
        const LyingGift& gift = level.gifts[i];
        const Image& image = *images[static_cast<size_t>(gift.kind)];
        const PixelRect place{gift.rect.left(), gift.rect.bottom() - image.height(), image.width(), image.height()};
        if (place.overlaps(view))
            draw_image(screen, image, place.x - camera.x, place.y - camera.y, false);
    }
}

}  // namespace

void draw_thing(Screen& screen, const PixelRect& rect, const Sprite& sprite, const Camera& camera)
{
    const Image& image = image_of(sprite);
    draw_image(screen, image, rect.left() - camera.x, rect.bottom() - image.height() - camera.y, sprite.flip);
}

void draw_world(Screen& screen, SceneIndex& scene, const Fonts& fonts, const Level& level, const State& state,
                bool set_down_here, int badge_shake, Refusal refusal, const KeyLabels& keys)
{
    const Camera& camera = state.camera;
    clear_screen_to(screen, frames_of("sky", "idle").front(), sky_offset(camera));
    for (const Tile& tile : level.background)
        draw_thing(screen, tile.rect, tile.sprite, camera);
    scene.draw(level, state, screen);
    draw_lying_gifts(screen, level, state);
    // The blocks again, over the gifts lying behind them.
    for (const Block& block : state.blocks)
        draw_thing(screen, block.rect, block.sprite, camera);
    if (level.princess)
        draw_thing(screen, *level.princess, state.princess, camera);
    draw_thing(screen, state.knight.rect, state.knight.sprite, camera);
    draw_carried(screen, state, set_down_here, badge_shake);
    draw_image(screen, frames_of("frame", "idle").front(), 0, 0, false);
    // Over the frame, which it may overlap to keep off the knight.
    draw_princess_pointer(screen, level, state);
    draw_legend(screen, fonts.legend, keys);
    draw_inventory(screen, state, fonts.ui);
    draw_princess_message(screen, state, fonts.ui, refusal);
}

}  // namespace orvellin
