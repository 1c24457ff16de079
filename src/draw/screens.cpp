// SPDX-License-Identifier: MIT
#include "draw/screens.h"

#include "draw/images.h"
#include "sim/endings.h"
#include "sim/sizes.h"

namespace orvellin {

void draw_start(Screen& screen, const Fonts& fonts, bool list)
{
    // The two forms of the title need different names, or a change of `list` would keep the old
    // picture.
    const char* page = list ? "start, levels" : "start";
    if (keep_page(screen, page))
        return;
    clear_screen_to(screen, frames_of("sky", "idle").front(), 0);
    draw_text_centered(screen, fonts.big, TITLE_TEXT, HEIGHT / 2 - 80);
    draw_text_centered(screen, fonts.small, START_TEXT, HEIGHT / 2 + 10);
    if (list)
        draw_text_centered(screen, fonts.small, LEVELS_LINE_TEXT, HEIGHT / 2 + 50);
    // What play is for: nothing in the first view says it.
    draw_text_centered(screen, fonts.small, GOAL_TEXT, HEIGHT / 2 + 110);
    end_page(screen, page);
}

void draw_end(Screen& screen, const Fonts& fonts, const State& state, bool keys_count)
{
    const char* verdict = end_message(state.delivered);
    // The name carries all that can change here: when keys begin to count, "end: " turns into
    // "end, keys: " and the page is redrawn once with the extra line.
    const std::string page = std::string(keys_count ? "end, keys: " : "end: ") + verdict;
    if (keep_page(screen, page))
        return;
    clear_screen_to(screen, frames_of("sky", "idle").front(), 0);
    draw_text_centered(screen, fonts.big, END_TITLE_TEXT, HEIGHT / 2 - 60);
    draw_text_centered(screen, fonts.small, verdict, HEIGHT / 2 + 10);
    if (keys_count)
        draw_text_centered(screen, fonts.small, END_KEYS_TEXT, HEIGHT / 2 + 80);
    // Comes after the last line is drawn, because it copies the texts listed so far and keep_page
    // lists exactly those again.
    end_page(screen, page);
}

}  // namespace orvellin
