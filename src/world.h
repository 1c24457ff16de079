#pragma once
// Everything that exists in the level, the view into it, and the level file.

#include "objects.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Gift;
class Player;
class Princess;

// The three keys the knight polls every frame. The game reads them from the
// keyboard; the replay driver and the tests supply their own.
struct HeldKeys {
    bool a = false;
    bool d = false;
    bool w = false;
};
HeldKeys keyboard_held_keys();

// A collectible gift lying in the level: never moves, never collides.
// Its kind is its sprite's name.
struct GroundGift {
    PixelRect rect;
    Sprite sprite;
};

struct World {
    // The lists hold references; `things` owns every object they reference
    // for the rest of the run. A wall sits in objects and colliders, a placed
    // gift in gifts, objects and colliders.
    std::vector<BackgroundObject*> background;
    std::vector<GameObject*> objects;
    std::vector<Gift*> gifts;
    std::vector<ForegroundObject*> foreground;
    // Walls in level order ahead of placed gifts in placing order: the first
    // overlapping entry decides every collision.
    std::vector<GameObject*> colliders;
    std::vector<GroundGift> ground_gifts;
    Player* player = nullptr;
    Princess* princess = nullptr;
    std::set<std::string> delivered_gifts;
    std::string princess_message;

    std::function<HeldKeys()> held_keys = keyboard_held_keys;
    std::vector<std::unique_ptr<GameObject>> things;

    template <class T, class... Args>
    T* make(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        things.push_back(std::move(owned));
        return raw;
    }
};

struct Camera {
    Camera(int level_width, int level_height) : width(level_width), height(level_height) {}

    // Centres the target in the 960 x 640 view, but never shows beyond the
    // level's right or bottom edge, and never beyond its left or top edge,
    // which wins when the level is smaller than the window.
    void update(const GameObject& target);

    int x = 0;
    int y = 0;
    int width;
    int height;
};

// Ticks and draws every gift lying in the level, so they animate only while
// the game screen shows.
void draw_ground_gifts(World& world, Screen& screen, const Camera& camera);

// Fills the world from the level file; returns the level's width and height
// in pixels. Throws GameError for a file that cannot be read, is empty, or
// has no knight.
std::pair<int, int> load_map(World& world, const std::string& file_name);
// The same from the file's text, for levels built in memory.
std::pair<int, int> load_map_text(World& world, const std::string& text, const std::string& file_name);
