// SPDX-License-Identifier: MIT
#include "world.h"

#include "entities.h"

#include "text.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

// Builds a level's world from text, answers which colliders overlap a rectangle, draws what the
// camera sees and copies a world whole. The loader fills the world's lists, and the two indexes
// follow those lists by syncing at the start of each query. An id in an index is a position in its
// list, so the lowest id is the first in list order. Things that stay put sit in a RectGrid,
// placed gifts in a hashed grid that must be told through moved() when a gift's rectangle changes.
HeldKeys keyboard_held_keys()
{
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    // By key code, so that the keys that type a, d and w in the player's own
    // layout are the ones that walk and jump.
    auto held = [state](SDL_Keycode key) { return state[SDL_GetScancodeFromKey(key)] != 0; };
    return {held(SDLK_a), held(SDLK_d), held(SDLK_w)};
}

void Camera::update(const GameObject& target)
{
    // 480 and 320 are half of the 960 x 640 view, which puts the target's centre in the middle.
    x = target.rect.centerx() - 480;
    y = target.rect.centery() - 320;
    // The clamp to 0 is applied last so that it wins: a level 800 wide gives an upper limit of
    // -160, and x still ends at 0.
    x = std::max(0, std::min(x, width - 960));
    y = std::max(0, std::min(y, height - 640));
}

namespace {

// Where an image of `sprite` drawn for `rect` lands, in level pixels.
PixelRect image_rect(const PixelRect& rect, const Image& image)
{
    // Images stand on the bottom edge of their rectangle, so one taller than the rectangle rises
    // above it. Visibility must be tested on this area, not on the rectangle itself.
    return {rect.left(), rect.bottom() - image.height(), image.width(), image.height()};
}

PixelRect view_of(const Camera& camera)
{
    return {camera.x, camera.y, 960, 640};
}

} // namespace

void draw_ground_gifts(World& world, Screen& screen, const Camera& camera)
{
    const PixelRect view = view_of(camera);
    for (GroundGift& gift : world.ground_gifts) {
        // Every gift ticks, seen or not: its animation is part of the state.
        gift.sprite.update();
        const Image& image = gift.sprite.image();
        if (image_rect(gift.rect, image).overlaps(view))
            draw_image(screen, image, gift.rect.left() - camera.x, gift.rect.bottom() - image.height() - camera.y,
                       false);
    }
}

// Lays the grid out by counting sort: size the cells, count the entries of each, turn the counts
// into offsets, then write the ids. Ids of one row of cells lie next to each other, which lets
// visit() read a row's span of cells in one run.
void RectGrid::build(const std::vector<std::pair<PixelRect, uint32_t>>& items)
{
    *this = RectGrid{};
    int64_t x1 = 0, y1 = 0;
    bool any = false;
    for (const auto& [r, id] : items) {
        if (r.w <= 0 || r.h <= 0)
            continue; // overlaps nothing, so no query needs it
        // Widened before adding, since x + w of two 32-bit values may not fit in 32 bits.
        int64_t left = r.x, top = r.y, right = int64_t{r.x} + r.w, bottom = int64_t{r.y} + r.h;
        // The first non-empty rectangle sets the bounds; starting from 0 would stretch the grid to
        // the origin for a level lying far from it.
        if (!any) {
            x0 = left, y0 = top, x1 = right, y1 = bottom;
            any = true;
        }
        x0 = std::min(x0, left), y0 = std::min(y0, top);
        x1 = std::max(x1, right), y1 = std::max(y1, bottom);
    }
    // cols is still 0 here, which visit() takes as an empty grid.
    if (!any)
        return;
    // A tile a cell where the level is dense; a sparse one (a long line of
    // walls far from the rest) gets larger cells rather than a huge grid.
    const int64_t most_cells = std::max<int64_t>(4 * static_cast<int64_t>(items.size()), 1 << 16);
    for (;;) {
        // Rounded up so that a partly covered last cell counts: a span of 130 with cells of 64
        // gives 193 / 64 = 3 columns.
        cols = (x1 - x0 + cell - 1) / cell;
        rows = (y1 - y0 + cell - 1) / cell;
        if (cols * rows <= most_cells)
            break;
        cell *= 2;
    }
    starts.assign(static_cast<size_t>(cols * rows + 1), 0);
    // Calls f with the number of each cell the rectangle reaches. The -1 takes the last covered
    // pixel, so a rectangle ending exactly on a cell border stays out of the next cell.
    auto each_cell = [this](const PixelRect& r, auto f) {
        int64_t cx0 = (r.x - x0) / cell, cx1 = (int64_t{r.x} + r.w - 1 - x0) / cell;
        int64_t cy0 = (r.y - y0) / cell, cy1 = (int64_t{r.y} + r.h - 1 - y0) / cell;
        for (int64_t cy = cy0; cy <= cy1; ++cy)
            for (int64_t cx = cx0; cx <= cx1; ++cx)
                f(static_cast<size_t>(cy * cols + cx));
    };
    // Counts go one place to the right, so that the running sum below turns starts[c] into the
    // first position of cell c. Cells holding 2, 0 and 1 entries give 0 2 0 1, then 0 2 2 3.
    for (const auto& [r, id] : items)
        if (r.w > 0 && r.h > 0)
            each_cell(r, [this](size_t c) { ++starts[c + 1]; });
    for (size_t c = 1; c < starts.size(); ++c)
        starts[c] += starts[c - 1];
    ids.resize(starts.back());
    // A separate write position per cell, because starts must keep the offsets that visit() reads.
    // This pass has to skip the same empty rectangles as the counting pass, or the positions would
    // run into the next cell.
    std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
    for (const auto& [r, id] : items)
        if (r.w > 0 && r.h > 0)
            each_cell(r, [&, id = id](size_t c) { ids[fill[c]++] = id; });
}

namespace {

// Placed gifts are hashed into cells of two tiles.
constexpr int64_t GIFT_CELL = 2 * TILE;
// A query wider than this many cells walks the gifts instead.
constexpr int64_t MOST_GIFT_CELLS = 16;

// Rounds toward minus infinity, for b above 0. Plain division would send both -1 and 1 to cell 0;
// here -1 over 64 gives -(64 / 64) = -1.
int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

uint64_t cell_key(int64_t cx, int64_t cy)
{
    // cy goes through 32 bits first, as the sign bits of a negative one would otherwise overwrite
    // the half that holds cx: cell (1, -1) becomes 0x00000001FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

} // namespace

void CollisionIndex::sync(const std::vector<GameObject*>& colliders)
{
    size_t known = entries_.size();
    // Length and last indexed object are all that is compared, which keeps the check cheap enough
    // for every query. A list that merely grew passes, and just its new tail is indexed below.
    if (known > colliders.size() || (known > 0 && entries_[known - 1].object != colliders[known - 1])) {
        *this = CollisionIndex{};
        known = 0;
    }
    for (size_t i = known; i < colliders.size(); ++i) {
        Entry entry;
        entry.object = colliders[i];
        entry.gift = dynamic_cast<Gift*>(colliders[i]);
        // The entry must be in place before place_gift, which looks it up by id. Its position here
        // equals its position in colliders, and the ids rely on that.
        entries_.push_back(entry);
        if (entry.gift) {
            gift_ids_[entry.gift] = static_cast<uint32_t>(i);
            all_gifts_.push_back(static_cast<uint32_t>(i));
            place_gift(static_cast<uint32_t>(i));
        } else {
            walls_dirty_ = true;
        }
    }
    // The grid cannot be extended, so new walls mean building it again from all of them. The flag
    // gathers the walls found in one sync into a single build.
    if (walls_dirty_) {
        std::vector<std::pair<PixelRect, uint32_t>> walls;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].gift)
                walls.emplace_back(entries_[i].object->rect, static_cast<uint32_t>(i));
        walls_.build(walls);
        walls_dirty_ = false;
    }
}

CollisionIndex::CellSpan CollisionIndex::gift_cells(const PixelRect& r)
{
    // The default span ends at -1, before its start at 0, so loops over its cells run zero times.
    if (r.w <= 0 || r.h <= 0)
        return {};
    return {static_cast<int32_t>(floor_div(r.x, GIFT_CELL)), static_cast<int32_t>(floor_div(r.y, GIFT_CELL)),
            static_cast<int32_t>(floor_div(int64_t{r.x} + r.w - 1, GIFT_CELL)),
            static_cast<int32_t>(floor_div(int64_t{r.y} + r.h - 1, GIFT_CELL))};
}

void CollisionIndex::place_gift(uint32_t id)
{
    Entry& e = entries_[id];
    // The span is remembered because lift_gift needs the cells the gift was entered in, and by
    // then the rectangle has already changed.
    e.cells = gift_cells(e.object->rect);
    for (int64_t cy = e.cells.y0; cy <= e.cells.y1; ++cy)
        for (int64_t cx = e.cells.x0; cx <= e.cells.x1; ++cx)
            gift_cells_[cell_key(cx, cy)].push_back(id);
}

void CollisionIndex::lift_gift(uint32_t id)
{
    const CellSpan& cells = entries_[id].cells;
    for (int64_t cy = cells.y0; cy <= cells.y1; ++cy)
        for (int64_t cx = cells.x0; cx <= cells.x1; ++cx) {
            auto cell = gift_cells_.find(cell_key(cx, cy));
            if (cell == gift_cells_.end())
                continue;
            // Erasing relies on the id being present: place_gift entered it once in each cell of
            // the stored span.
            std::vector<uint32_t>& ids = cell->second;
            ids.erase(std::find(ids.begin(), ids.end(), id));
            // Emptied cells are dropped, so the map does not grow with every place a gift has
            // passed through.
            if (ids.empty())
                gift_cells_.erase(cell);
        }
}

void CollisionIndex::moved(const std::vector<GameObject*>& colliders, const Gift& gift)
{
    // A gift appended since the last query is indexed here with its present rectangle, so the cell
    // comparison below then finds nothing to do.
    sync(colliders);
    auto it = gift_ids_.find(&gift);
    if (it == gift_ids_.end())
        return; // not a collider of this world
    const uint32_t id = it->second;
    // Most moves stay within the cells the gift already sits in.
    if (gift_cells(gift.rect) == entries_[id].cells)
        return;
    // Lifting comes first, since place_gift overwrites the span that lift_gift reads.
    lift_gift(id);
    place_gift(id);
}

size_t CollisionIndex::first_overlap(const std::vector<GameObject*>& colliders, const PixelRect& r, size_t from,
                                     const GameObject* skip, bool gifts_only)
{
    sync(colliders);
    // none is the largest size_t, so the first match is always below it, and it is the answer when
    // nothing matches.
    size_t best = none;
    // Candidates arrive in cell order and may repeat, so the smallest matching id is kept: matches
    // 7, 3, 7 leave 3. Ids not below the best so far are turned away before the overlap test.
    auto consider = [&](uint32_t id) {
        if (id >= from && id < best && entries_[id].object != skip && entries_[id].object->rect.overlaps(r))
            best = id;
    };
    if (!gifts_only)
        walls_.visit(r, consider);
    if (all_gifts_.empty() || r.w <= 0 || r.h <= 0)
        return best;
    const CellSpan cells = gift_cells(r);
    // The span is inclusive, so a difference of 16 already means 17 cells. Past that, testing each
    // gift once replaces looking up a large number of cells.
    if (int64_t{cells.x1} - cells.x0 >= MOST_GIFT_CELLS || int64_t{cells.y1} - cells.y0 >= MOST_GIFT_CELLS) {
        for (uint32_t id : all_gifts_)
            consider(id);
        return best;
    }
    for (int64_t cy = cells.y0; cy <= cells.y1; ++cy)
        for (int64_t cx = cells.x0; cx <= cells.x1; ++cx) {
            auto cell = gift_cells_.find(cell_key(cx, cy));
            if (cell != gift_cells_.end())
                for (uint32_t id : cell->second)
                    consider(id);
        }
    return best;
}

void ObjectIndex::sync(const std::vector<GameObject*>& objects)
{
    size_t known = seen_.size();
    // The same check as in CollisionIndex::sync: growth is followed, and a shorter list or another
    // object in the last known place starts afresh.
    if (known > objects.size() || (known > 0 && seen_[known - 1] != objects[known - 1])) {
        *this = ObjectIndex{};
        known = 0;
    }
    for (size_t i = known; i < objects.size(); ++i) {
        GameObject* object = objects[i];
        seen_.push_back(object);
        // A wall of one image shows the same whatever its ticks: it needs no
        // update, and its image stays where it is.
        if (dynamic_cast<Wall*>(object) && object->sprite.frames().size() == 1) {
            // Both position lists are filled in one forward walk, so they are ascending and share
            // no position; the merge in draw() depends on it.
            still_.push_back(static_cast<uint32_t>(i));
            still_dirty_ = true;
        } else {
            updated_.push_back(object);
            moving_.push_back(static_cast<uint32_t>(i));
        }
    }
    if (still_dirty_) {
        std::vector<std::pair<PixelRect, uint32_t>> images;
        images.reserve(still_.size());
        for (uint32_t i : still_)
            images.emplace_back(image_rect(seen_[i]->rect, seen_[i]->sprite.image()), i);
        still_images_.build(images);
        still_dirty_ = false;
    }
}

const std::vector<GameObject*>& ObjectIndex::updated(const std::vector<GameObject*>& objects)
{
    sync(objects);
    return updated_;
}

void ObjectIndex::draw(const std::vector<GameObject*>& objects, Screen& screen, const Camera& camera)
{
    sync(objects);
    const PixelRect view = view_of(camera);
    in_view_.clear();
    // The grid holds image areas rather than wall rectangles, so a wall whose image alone reaches
    // into the view is found too.
    still_images_.visit(view, [this](uint32_t i) { in_view_.push_back(i); });
    // A wall spanning several cells is reported once for each. Sorting restores list order and
    // brings the repeats together, as unique removes only neighbours.
    std::sort(in_view_.begin(), in_view_.end());
    in_view_.erase(std::unique(in_view_.begin(), in_view_.end()), in_view_.end());
    // Both lists are in list order; drawing their merge keeps back-to-front
    // exactly as drawing the whole list would.
    size_t a = 0, b = 0;
    while (a < in_view_.size() || b < moving_.size()) {
        // Takes the lower of the two next positions, or whatever list is left: 2 and 5 in view
        // with 3 moving are drawn as 2, 3, 5.
        uint32_t i = (b == moving_.size() || (a < in_view_.size() && in_view_[a] < moving_[b])) ? in_view_[a++]
                                                                                              : moving_[b++];
        const GameObject* object = seen_[i];
        // Still needed for both lists: the grid reports whole cells, which may reach past the
        // view, and the moving objects have not been tested at all.
        if (image_rect(object->rect, object->sprite.image()).overlaps(view))
            object->draw(screen, camera);
    }
}

namespace {

// Only the exact classes the level and the gift key make can be copied: a
// copy through a base class would lose the fields that carry motion.
std::unique_ptr<GameObject> copy_object(const GameObject& object)
{
    // typeid on the reference gives the object's real class, and comparing for equality keeps a
    // class derived from one of these from being sliced to its base.
    const std::type_info& type = typeid(object);
    if (type == typeid(Player))
        return std::make_unique<Player>(static_cast<const Player&>(object));
    if (type == typeid(Gift))
        return std::make_unique<Gift>(static_cast<const Gift&>(object));
    if (type == typeid(Wall))
        return std::make_unique<Wall>(static_cast<const Wall&>(object));
    if (type == typeid(Princess))
        return std::make_unique<Princess>(static_cast<const Princess&>(object));
    if (type == typeid(BackgroundObject))
        return std::make_unique<BackgroundObject>(static_cast<const BackgroundObject&>(object));
    if (type == typeid(ForegroundObject))
        return std::make_unique<ForegroundObject>(static_cast<const ForegroundObject&>(object));
    if (type == typeid(GameObject))
        return std::make_unique<GameObject>(object);
    throw std::logic_error(std::string("copy_world: no copy for ") + type.name());
}

} // namespace

// Works in two passes: first each owned object is copied and paired with its original, then the
// lists are rebuilt through those pairs. An object found in several lists thus stays one object in
// the copy.
std::unique_ptr<World> copy_world(const World& world)
{
    auto copy = std::make_unique<World>();
    std::unordered_map<const GameObject*, GameObject*> twin;
    twin.reserve(world.things.size());
    copy->things.reserve(world.things.size());
    for (const auto& thing : world.things) {
        copy->things.push_back(copy_object(*thing));
        twin.emplace(thing.get(), copy->things.back().get());
    }
    // Every list entry is owned by `things`; one that is not would be left
    // pointing into the original, so it is refused.
    auto map = [&twin]<class T>(T* object) -> T* {
        // A level may have no princess, so a null pointer is carried over as null.
        if (!object)
            return nullptr;
        auto it = twin.find(object);
        if (it == twin.end())
            throw std::logic_error("copy_world: a listed object is not owned by the world");
        // The downcast holds because copy_object made the twin of exactly the original's class.
        return static_cast<T*>(it->second);
    };
    auto map_list = [&map]<class T>(const std::vector<T*>& from, std::vector<T*>& to) {
        to.reserve(from.size());
        for (T* object : from)
            to.push_back(map(object));
    };
    map_list(world.background, copy->background);
    map_list(world.objects, copy->objects);
    map_list(world.gifts, copy->gifts);
    map_list(world.foreground, copy->foreground);
    map_list(world.colliders, copy->colliders);
    copy->ground_gifts = world.ground_gifts;
    copy->player = map(world.player);
    copy->princess = map(world.princess);
    copy->delivered_gifts = world.delivered_gifts;
    copy->princess_message = world.princess_message;
    copy->held_keys = world.held_keys;
    // The indexes are left out of the copying because their entries point at the original's
    // objects.
    return copy;
}

namespace {

// One letter of the level file, the gift it stands for and the ticks each image of that gift is
// shown. With 'a', a flower changes its image every 30 ticks.
struct GiftLetter {
    char letter;
    const char* kind;
    int delay;
};

constexpr GiftLetter GIFT_LETTERS[] = {
    {'a', "flower", 30}, {'b', "bunny", 25}, {'c', "crown", 20}, {'d', "cat", 25},   {'e', "horse", 26},
    {'f', "tree", 40},   {'g', "house", 15}, {'h', "tower", 30}, {'i', "dragon", 28}, {'j', "star", 12},
};

// Returns nullptr for a character that is no wall, which place_tile takes as the sign to look
// further. '8' is among those.
const char* wall_name(char c)
{
    switch (c) {
    case '1': return "wall_brick";
    case '2': return "wall_top";
    case '3': return "wall_left_top";
    case '4': return "wall_right_top";
    case '5': return "wall_full";
    case '6': return "wall_right";
    case '7': return "wall_left";
    case '9': return "wall_empty";
    default: return nullptr;
    }
}

// Beyond this many rows or columns a tile would lie too far out for its
// coordinates (and a body's edges) to stay inside 32 bits; such tiles are
// empty space and do not count toward the level's size.
constexpr long MAX_TILES = 1L << 20;

// Spelled out instead of using isspace, which depends on the locale and is undefined for the
// negative values that bytes above 0x7F have where char is signed.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && is_blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back()))
        line.remove_suffix(1);
    return line;
}

std::vector<std::string_view> split_lines(std::string_view text)
{
    // The lines are views into text, so they last only as long as the string behind it.
    std::vector<std::string_view> lines;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);)
        lines.push_back(line);
    return lines;
}

// One column per character of UTF-8 text: bytes 0x80-0xBF continue the
// character before them and take no column of their own.
bool starts_column(char c)
{
    // The top two bits decide: in the two bytes C3 A9 of one accented letter, C3 gives C0 and
    // starts a column, while A9 gives 80 and does not.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

long column_count(std::string_view row)
{
    return std::count_if(row.begin(), row.end(), starts_column);
}

void place_tile(World& world, char c, int x, int y)
{
    if (const char* name = wall_name(c)) {
        // make() leaves ownership with the world; the lists get the bare pointer. Being in both
        // lists is what makes a wall both drawn and solid.
        Wall* wall = world.make<Wall>(x, y, name);
        world.objects.push_back(wall);
        world.colliders.push_back(wall);
        return;
    }
    switch (c) {
    case 'x':
        // The knight is placed one tile above its letter, as is the princess. Neither is added to
        // a list here, and with several x tiles the pointer ends at the last one read.
        world.player = world.make<Player>(x, y - TILE);
        return;
    case 'y':
        world.princess = world.make<Princess>(x, y - TILE);
        return;
    case 'k':
        world.background.push_back(world.make<BackgroundObject>("moon", x, y, TILE, TILE));
        return;
    default:
        break;
    }
    // A character that matches no gift either leaves the tile empty.
    for (const GiftLetter& gift : GIFT_LETTERS) {
        if (gift.letter == c) {
            GroundGift entry{PixelRect(x, y, TILE, TILE), Sprite(gift.kind)};
            // Replaces the sprite's default delay and leaves its tick counter at 0.
            entry.sprite.timer.second = gift.delay;
            world.ground_gifts.push_back(std::move(entry));
            return;
        }
    }
}

} // namespace

std::pair<int, int> load_map_text(World& world, const std::string& text, const std::string& file_name)
{
    // An editor's byte-order mark is no tile: the line reader skips it.
    std::vector<std::string_view> rows = split_lines(text);
    // Only a text without content, apart from a byte-order mark, gets here. A single line end
    // counts as one empty row and fails at the knight check instead.
    if (rows.empty())
        throw GameError(file_name + ": the level file is empty");
    // Indentation is dropped, so columns count from a row's first non-blank character: "  1" puts
    // its wall in column 0. Gaps before a tile need a visible character that stands for nothing.
    for (auto& row : rows)
        row = trimmed(row);

    long row_count = std::min(static_cast<long>(rows.size()), MAX_TILES);
    for (long r = 0; r < row_count; ++r) {
        // Starts at -1 because the column is raised before use, and only for bytes that start a
        // character.
        long column = -1;
        for (char c : rows[r]) {
            if (!starts_column(c))
                continue;
            if (++column >= MAX_TILES)
                break;
            place_tile(world, c, static_cast<int>(column * TILE), static_cast<int>(r * TILE));
        }
    }
    if (!world.player)
        throw GameError(file_name + ": the level has no knight (no \"x\" tile)");
    // The width comes from the first row alone, after trimming. With 40 columns there and 50 in a
    // later row, the level is 40 tiles wide, and the extra tiles are placed beyond its right edge.
    long width = std::min(column_count(rows.front()), MAX_TILES) * TILE;
    return {static_cast<int>(width), static_cast<int>(row_count * TILE)};
}

std::pair<int, int> load_map(World& world, const std::string& file_name)
{
    std::string text;
    std::string failure = read_text_file(file_name, text);
    // An empty string means the read succeeded; otherwise it is the system's reason, passed on
    // with the file's name in front.
    if (!failure.empty())
        throw GameError(file_name + ": " + failure);
    return load_map_text(world, text, file_name);
}
