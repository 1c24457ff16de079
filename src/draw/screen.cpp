// SPDX-License-Identifier: MIT
#include "draw/screen.h"

namespace orvellin {

bool keep_page(Screen& screen, const std::string& page)
{
    // An empty name means no page is kept, so it never matches, even when asked for by name.
    if (screen.page.empty() || screen.page != page)
        return false;
    screen.texts = screen.page_texts;
    return true;
}

void end_page(Screen& screen, const std::string& page)
{
    screen.page = page;
    screen.page_texts = screen.texts;
}

}  // namespace orvellin
