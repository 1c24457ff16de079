// SPDX-License-Identifier: MIT
#pragma once
// Everything that exists in the level, the view into it, and the level file.

#include "objects.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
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

// A fixed grid over rectangles that never move. Each cell lists the entries
// whose rectangle reaches into it, so a query costs what the cells under it
// hold, not what the level holds. Cells start at a tile and grow where a
// sparse level would otherwise need too many of them.
struct RectGrid {
    void build(const std::vector<std::pair<PixelRect, uint32_t>>& items);
    // Calls visit(id) for every entry in the cells `r` reaches: a superset of
    // the entries whose rectangles overlap `r`, an entry possibly more than once.
    template <class F>
    void visit(const PixelRect& r, F visit) const;

    int64_t x0 = 0;
    int64_t y0 = 0;
    int64_t cell = TILE;
    int64_t cols = 0;
    int64_t rows = 0;
    std::vector<uint32_t> starts; // per cell, into ids; one more at the end
    std::vector<uint32_t> ids;
};

template <class F>
void RectGrid::visit(const PixelRect& r, F visit) const
{
    if (r.w <= 0 || r.h <= 0 || cols == 0)
        return;
    // Cells of the pixels r covers, clipped to the grid: every entry lies
    // inside it, so cells outside hold nothing.
    int64_t left = (int64_t{r.x} - x0), right = (int64_t{r.x} + r.w - 1 - x0);
    int64_t top = (int64_t{r.y} - y0), bottom = (int64_t{r.y} + r.h - 1 - y0);
    if (right < 0 || bottom < 0 || left >= cols * cell || top >= rows * cell)
        return;
    int64_t cx0 = left < 0 ? 0 : left / cell, cx1 = std::min(right / cell, cols - 1);
    int64_t cy0 = top < 0 ? 0 : top / cell, cy1 = std::min(bottom / cell, rows - 1);
    for (int64_t cy = cy0; cy <= cy1; ++cy) {
        const uint32_t* row = starts.data() + cy * cols;
        for (uint32_t k = row[cx0]; k < row[cx1 + 1]; ++k)
            visit(ids[k]);
    }
}

// Finds colliders by place instead of by walking the list. Walls never move
// and sit in a RectGrid; placed gifts move, so each sits in the cells of a
// hashed grid and is moved between them when it moves. Answers are given in
// list order, exactly as walking the list would give them. It follows the
// world's collider list as it grows; a list that shrank or was reordered is
// indexed anew.
class CollisionIndex {
public:
    static constexpr size_t none = SIZE_MAX;

    // The first collider at or after `from` in list order, other than
    // `skip`, that overlaps `r`; only placed gifts when `gifts_only`.
    size_t first_overlap(const std::vector<GameObject*>& colliders, const PixelRect& r, size_t from,
                         const GameObject* skip, bool gifts_only);
    // The placed gift at `index` of the list, or nullptr for a wall.
    Gift* gift_at(size_t index) const { return entries_[index].gift; }
    // To be called after a placed gift's rectangle changed.
    void moved(const std::vector<GameObject*>& colliders, const Gift& gift);

private:
    // The cells a rectangle reaches, inclusive; none for an empty one.
    struct CellSpan {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const CellSpan&) const = default;
    };
    struct Entry {
        GameObject* object = nullptr;
        Gift* gift = nullptr;
        CellSpan cells; // a gift's
    };
    static CellSpan gift_cells(const PixelRect& r);
    void sync(const std::vector<GameObject*>& colliders);
    void place_gift(uint32_t id);
    void lift_gift(uint32_t id);

    std::vector<Entry> entries_;
    bool walls_dirty_ = false;
    RectGrid walls_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> gift_cells_;
    std::unordered_map<const GameObject*, uint32_t> gift_ids_;
    std::vector<uint32_t> all_gifts_;
};

// What a frame must update and draw of the world's object list: walls whose
// look never changes are neither ticked nor visited unless they are in view.
class ObjectIndex {
public:
    // The objects whose update can change anything, in list order.
    const std::vector<GameObject*>& updated(const std::vector<GameObject*>& objects);
    // Draws the objects whose image can reach the view, in list order.
    void draw(const std::vector<GameObject*>& objects, Screen& screen, const Camera& camera);

private:
    void sync(const std::vector<GameObject*>& objects);

    std::vector<GameObject*> seen_;
    std::vector<GameObject*> updated_;
    std::vector<uint32_t> moving_;  // list positions of the objects in updated_
    bool still_dirty_ = false;
    std::vector<uint32_t> still_;   // list positions of the never-changing walls
    RectGrid still_images_;
    std::vector<uint32_t> in_view_;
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

    // Derived from the lists above as they grow; they change no answer, only
    // what finding it costs.
    CollisionIndex collision;
    ObjectIndex object_index;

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

// A world that owns copies of every object of `world` and whose lists hold
// them in the same order: stepped alike, the two stay alike frame for frame.
// The indexes start empty and are rebuilt from the lists on first use; the
// held-keys source is shared, not copied.
std::unique_ptr<World> copy_world(const World& world);

// Ticks and draws every gift lying in the level, so they animate only while
// the game screen shows.
void draw_ground_gifts(World& world, Screen& screen, const Camera& camera);

// Fills the world from the level file; returns the level's width and height
// in pixels. Throws GameError for a file that cannot be read, is empty, or
// has no knight.
std::pair<int, int> load_map(World& world, const std::string& file_name);
// The same from the file's text, for levels built in memory.
std::pair<int, int> load_map_text(World& world, const std::string& text, const std::string& file_name);
