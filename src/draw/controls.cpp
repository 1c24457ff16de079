// SPDX-License-Identifier: MIT
#include "draw/controls.h"

#include "draw/images.h"
#include "sim/sizes.h"

namespace orvellin {

namespace {

// Draws the page from top to bottom, title, rows, then foot, but only when keep_page does not
// accept the text built from the choice, the foot and the rows' keys.
constexpr int TOP = 100;
constexpr int ROW = 38;
constexpr int ACTIONS_LEFT = 60;
constexpr int KEYS_LEFT = 300;
// The lines that cannot be chosen stand apart below the others.
constexpr int GAP = 14;

}  // namespace

void draw_controls(Screen& screen, const Fonts& fonts, const std::vector<ControlsRow>& rows, int chosen_rows,
                   int choice, const std::string& foot)
{
    std::string page = "controls " + std::to_string(choice) + " " + foot;
    for (const ControlsRow& row : rows)
        page += "; " + row.keys;
    if (keep_page(screen, page))
        return;
    clear_screen_to(screen, frames_of("sky", "idle").front(), 0);
    draw_text_centered(screen, fonts.big, CONTROLS_TITLE_TEXT, 24);
    int y = TOP;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // With four rows to choose from, row 3 lies at 100 + 3 * 38 = 214 and row 4 at 266, not
        // 252.
        if (i == chosen_rows)
            y += GAP;
        if (i == choice) {
            // Filled before the row's texts, which it would otherwise cover. It leaves 60 - 12 =
            // 48 pixels free on either side, and its height of 34 keeps it off the next row, 38
            // further down.
            SDL_Rect band{ACTIONS_LEFT - 12, y - 4, WIDTH - 2 * (ACTIONS_LEFT - 12), ROW - 4};
            SDL_FillRect(screen.surface, &band, SDL_MapRGB(screen.surface->format, 0x1c, 0x23, 0x4a));
        }
        const ControlsRow& row = rows[static_cast<size_t>(i)];
        draw_text(screen, fonts.small, row.action, ACTIONS_LEFT, y);
        if (!row.keys.empty())
            draw_text(screen, fonts.small, row.keys, KEYS_LEFT, y);
        y += ROW;
    }
    draw_text_centered(screen, fonts.legend, foot, HEIGHT - 44);
    end_page(screen, page);
}

}  // namespace orvellin
