#include "sprite.h"

void Sprite::update()
{
    timer.first += 1;
    if (timer.first >= timer.second) {
        int count = static_cast<int>(frames_of(name, action).size());
        frame = (frame + 1) % count;
        timer.first = 0;
    }
}

void Sprite::change(const std::string& new_action)
{
    if (action == new_action)
        return;
    action = new_action;
    frame = 0;
}

const Image& Sprite::image() const
{
    return frames_of(name, action)[frame];
}

void Sprite::draw(Screen& screen, int x, int y) const
{
    draw_image(screen, image(), x, y, flip);
}
