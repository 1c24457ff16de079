// SPDX-License-Identifier: MIT
#include "draw/scene.h"

#include "draw/hud.h"
#include "draw/images.h"
#include "sim/entities.h"

namespace orvellin {

namespace {

// The sky moves by one pixel for every eight the view moves, so it reads as
// far away; kept on the art's 4-pixel grid.
int sky_offset(const Camera& camera)
{
    return camera.x / 8 / 4 * 4;
}

void draw_lying_gifts(Screen& screen, const World& world, const Camera& camera)
{
    const PixelRect view = camera.view();
    for (const LyingGift& gift : world.lying_gifts) {
        const Image& image = image_of(gift.sprite);
        const PixelRect place{gift.rect.left(), gift.rect.bottom() - image.height(), image.width(), image.height()};
        if (place.overlaps(view))
            draw_image(screen, image, place.x - camera.x, place.y - camera.y, false);
    }
}

}  // namespace

void draw_object(Screen& screen, const GameObject& object, const Camera& camera)
{
    const Image& image = image_of(object.sprite);
    draw_image(screen, image, object.rect.left() - camera.x, object.rect.bottom() - image.height() - camera.y,
               object.sprite.flip);
}

void draw_world(Screen& screen, SceneIndex& scene, const Fonts& fonts, const World& world, const Camera& camera,
                bool set_down_here, int badge_shake, Refusal refusal, const KeyLabels& keys)
{
    clear_screen_to(screen, frames_of("sky", "idle").front(), sky_offset(camera));
    for (const BackgroundObject* object : world.background)
        draw_object(screen, *object, camera);
    scene.draw(world.objects, screen, camera);
    draw_lying_gifts(screen, world, camera);
    for (const Block* block : world.blocks)
        draw_object(screen, *block, camera);
    if (world.princess)
        draw_object(screen, *world.princess, camera);
    draw_object(screen, *world.player, camera);
    draw_carried(screen, world, camera, set_down_here, badge_shake);
    draw_image(screen, frames_of("frame", "idle").front(), 0, 0, false);
    // Over the frame, which it may overlap to keep off the knight.
    draw_princess_pointer(screen, world, camera);
    draw_legend(screen, fonts.legend, keys);
    draw_inventory(screen, world, fonts.ui);
    draw_princess_message(screen, world, fonts.ui, refusal);
}

}  // namespace orvellin
