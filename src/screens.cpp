#include "screens.h"

#include "entities.h"

const std::vector<std::string> GIFT_KINDS = {"flower", "bunny", "crown", "cat",    "horse",
                                             "tree",   "house", "tower", "dragon", "star"};

TTF_Font* ui_font = nullptr;

void draw_inventory(Screen& screen, const World& world, TTF_Font* font)
{
    draw_text(screen, font, "Inventory:", 32, HEIGHT - 102);
    const auto& carrying = world.player->carrying;
    draw_text(screen, font, carrying ? *carrying : "empty", 32, HEIGHT - 62);
}

void draw_princess_message(Screen& screen, const World& world, TTF_Font* font)
{
    if (world.princess_message.empty())
        return;
    draw_text(screen, font, "Princess:", WIDTH - 612, HEIGHT - 102);
    draw_text(screen, font, world.princess_message, WIDTH - 612, HEIGHT - 62);
}

void draw_world(World& world, const Camera& camera, Screen& screen)
{
    clear_screen(screen);
    for (BackgroundObject* object : world.background)
        object->draw(screen, camera);
    world.object_index.draw(world.objects, screen, camera);
    draw_ground_gifts(world, screen, camera);
    for (Gift* gift : world.gifts)
        gift->draw(screen, camera);
    if (world.princess)
        world.princess->draw(screen, camera);
    world.player->draw(screen, camera);
    for (ForegroundObject* object : world.foreground)
        object->draw(screen, camera);
    draw_image(screen, frames_of("frame", "idle").front(), 0, 0, false);
    draw_inventory(screen, world, ui_font);
    draw_princess_message(screen, world, ui_font);
}

void draw_start(Screen& screen, TTF_Font* font_big, TTF_Font* font_small)
{
    if (keep_page(screen, "start"))
        return;
    clear_screen(screen);
    draw_text_centered(screen, font_big, "Orvellin", HEIGHT / 2 - 80);
    draw_text_centered(screen, font_small, "[press any key to start]", HEIGHT / 2 + 10);
    end_page(screen, "start");
}

const char* end_message(const std::set<std::string>& delivered)
{
    if (delivered.size() == GIFT_KINDS.size())
        return "ACHIVEMENT UNLOCKED: No need to do that much.";
    if (delivered.count("star"))
        return "A star? Princess is speechless...";
    for (const char* kind : {"horse", "house", "tower", "dragon"})
        if (delivered.count(kind))
            return "The princess is impressed. And slightly confused.";
    return "A tasteful selection. The princess approves.";
}

void draw_end(Screen& screen, TTF_Font* font_big, TTF_Font* font_small, const World& world)
{
    const std::string page = std::string("end: ") + end_message(world.delivered_gifts);
    if (keep_page(screen, page))
        return;
    clear_screen(screen);
    draw_text_centered(screen, font_big, "THE END", HEIGHT / 2 - 60);
    draw_text_centered(screen, font_small, end_message(world.delivered_gifts), HEIGHT / 2 + 10);
    end_page(screen, page);
}
