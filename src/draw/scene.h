// SPDX-License-Identifier: MIT
#pragma once
// The level as the game screen shows it: every thing in view, back to front,
// under the frame and the HUD.

#include "draw/screen.h"
#include "draw/hud.h"
#include "draw/scene_index.h"
#include "draw/text.h"
#include "sim/rules.h"
#include "sim/world.h"

namespace orvellin {

// The image stands on the rectangle's bottom edge and starts at its left
// edge, whatever its size, shifted by the camera.
void draw_thing(Screen& screen, const PixelRect& rect, const Sprite& sprite, const Camera& camera);

// The level in view, the frame and the HUD. `set_down_here` says whether S
// would set the carried gift down now; the badge over the knight shows it,
// moved `badge_shake` pixels sideways while it shakes off a refusal, and
// her box says why while `refusal` is shown. `scene` is the drawing's own
// index of the level's walls; `keys` are what the legend calls the
// controls.
void draw_world(Screen& screen, SceneIndex& scene, const Fonts& fonts, const Level& level, const State& state,
                bool set_down_here, int badge_shake = 0, Refusal refusal = Refusal::none,
                const KeyLabels& keys = key_labels());

}  // namespace orvellin
