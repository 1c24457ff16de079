// SPDX-License-Identifier: MIT
#include "draw/screens.h"

#include "draw/images.h"
#include "sim/endings.h"
#include "sim/sizes.h"

namespace orvellin {

void draw_start(Screen& screen, const Fonts& fonts)
{
    if (keep_page(screen, "start"))
        return;
    clear_screen_to(screen, frames_of("sky", "idle").front(), 0);
    draw_text_centered(screen, fonts.big, TITLE_TEXT, HEIGHT / 2 - 80);
    draw_text_centered(screen, fonts.small, START_TEXT, HEIGHT / 2 + 10);
    // What play is for: nothing in the first view says it.
    draw_text_centered(screen, fonts.small, GOAL_TEXT, HEIGHT / 2 + 110);
    end_page(screen, "start");
}

void draw_end(Screen& screen, const Fonts& fonts, const State& state, bool keys_count)
{
    const char* verdict = end_message(state.delivered);
    const std::string page = std::string(keys_count ? "end, keys: " : "end: ") + verdict;
    if (keep_page(screen, page))
        return;
    clear_screen_to(screen, frames_of("sky", "idle").front(), 0);
    draw_text_centered(screen, fonts.big, END_TITLE_TEXT, HEIGHT / 2 - 60);
    draw_text_centered(screen, fonts.small, verdict, HEIGHT / 2 + 10);
    if (keys_count)
        draw_text_centered(screen, fonts.small, END_KEYS_TEXT, HEIGHT / 2 + 80);
    end_page(screen, page);
}

}  // namespace orvellin
