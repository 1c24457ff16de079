// SPDX-License-Identifier: MIT
// make_sprites SOURCE_DIR OUT_DIR
// make_sprites --icon IMAGE NAME SOURCE_DIR OUT_DIR
//
// Draws every game image from the text sources in SOURCE_DIR and writes them as PNG files
// to OUT_DIR. SOURCE_DIR holds palette.txt and any number of *.art files; the format is
// described in SOURCE_DIR/README.md. Every image is drawn on a logical grid and written
// four times larger with no smoothing, so that all the game's edges share one 4-px grid.
// The output depends on nothing but the sources: two runs give identical files.
//
// With --icon, it draws only the image IMAGE, a square, at every size a desktop asks an
// application icon in, and writes it as OUT_DIR/hicolor/SIZExSIZE/apps/NAME.png: each
// logical pixel a square block of one colour, as in the game, only of another size.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int SCALE = 4;
constexpr std::size_t MAX_COLOURS = 32;
constexpr char CLEAR = '.';  // a transparent logical pixel
constexpr char KEEP = '-';   // in a patch: leave the pixel below as it is

struct Colour {
    std::string name;
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw Failure(where + ": " + what);
}

// A logical picture: one character per pixel, naming a palette entry or CLEAR.
struct Grid {
    int w = 0, h = 0;
    std::vector<char> px;

    Grid() = default;
    Grid(int width, int height) : w(width), h(height), px(std::size_t(width) * std::size_t(height), CLEAR) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    char at(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    void set(int x, int y, char c) {
        if (inside(x, y)) px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c;
    }
};

struct Line {
    std::string where;  // "file:line", for messages
    std::string text;
};

// One `image` or `template` block, kept as lines until it is drawn, so that blocks may
// refer to each other in any order and across files.
struct Definition {
    std::string name;
    std::string where;
    bool written = false;  // images are written, templates only serve other blocks
    int w = 0, h = 0;
    std::vector<Line> body;
};

std::map<char, Colour> load_palette(const fs::path& file) {
    std::ifstream in(file);
    if (!in) fail(file.string(), "cannot open the palette");
    std::map<char, Colour> palette;
    std::set<std::string> names;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number);
        std::istringstream words(text);
        std::string key, name, hex;
        if (!(words >> key) || key[0] == '#') continue;
        if (!(words >> name >> hex) || key.size() != 1 || hex.size() != 7 || hex[0] != '#')
            fail(where, "expected `CHAR NAME #RRGGBB`");
        const char c = key[0];
        if (c == CLEAR || c == KEEP) fail(where, std::string("'") + c + "' is reserved");
        if (palette.count(c)) fail(where, std::string("character '") + c + "' defined twice");
        if (!names.insert(name).second) fail(where, "name '" + name + "' defined twice");
        unsigned long rgb = 0;
        try {
            std::size_t used = 0;
            rgb = std::stoul(hex.substr(1), &used, 16);
            if (used != 6) throw std::invalid_argument(hex);
        } catch (const std::logic_error&) {
            fail(where, "bad colour " + hex);
        }
        palette[c] = Colour{name, std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
    }
    if (palette.empty()) fail(file.string(), "the palette is empty");
    if (palette.size() > MAX_COLOURS)
        fail(file.string(), "more than " + std::to_string(MAX_COLOURS) + " colours");
    return palette;
}

std::string strip(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

int to_int(const std::string& where, const std::string& word) {
    try {
        std::size_t used = 0;
        const int v = std::stoi(word, &used);
        if (used == word.size()) return v;
    } catch (const std::logic_error&) {
    }
    fail(where, "expected a number, got '" + word + "'");
}

void read_sources(const fs::path& file, std::map<std::string, Definition>& defs) {
    std::ifstream in(file);
    if (!in) fail(file.string(), "cannot open");
    Definition* current = nullptr;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number);
        const std::string line = strip(text);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "image" || word == "template") {
            Definition d;
            std::string w, h, extra;
            if (!(words >> d.name >> w >> h) || (words >> extra))
                fail(where, "expected `" + word + " NAME WIDTH HEIGHT`");
            d.where = where;
            d.written = word == "image";
            d.w = to_int(where, w);
            d.h = to_int(where, h);
            if (d.w <= 0 || d.h <= 0 || d.w > 1024 || d.h > 1024) fail(where, "bad size");
            if (defs.count(d.name)) fail(where, "'" + d.name + "' defined twice, first at " + defs[d.name].where);
            const std::string name = d.name;
            current = &(defs[name] = std::move(d));
            continue;
        }
        if (!current) fail(where, "expected `image` or `template` first");
        current->body.push_back(Line{where, line});
    }
}

class Painter {
public:
    explicit Painter(const std::map<std::string, Definition>& defs) : defs_(defs) {}

    const Grid& draw(const std::string& name, const std::string& where) {
        if (auto done = grids_.find(name); done != grids_.end()) return done->second;
        const auto def = defs_.find(name);
        if (def == defs_.end()) fail(where, "no image or template called '" + name + "'");
        if (!busy_.insert(name).second) fail(where, "'" + name + "' is drawn from itself");
        Grid g = paint(def->second);
        busy_.erase(name);
        return grids_[name] = std::move(g);
    }

private:
    // A pixel block: the rows that follow a command. Rows never hold a blank, commands
    // always do, which is how the two are told apart.
    static bool is_row(const std::string& line) { return line.find_first_of(" \t") == std::string::npos; }

    Grid paint(const Definition& d) {
        Grid g(d.w, d.h);
        const auto& body = d.body;
        std::size_t i = 0;
        auto rows = [&](int x0, int y0) {
            int y = y0;
            for (; i < body.size() && is_row(body[i].text); ++i, ++y) {
                const std::string& row = body[i].text;
                for (std::size_t x = 0; x < row.size(); ++x) {
                    const int px = x0 + int(x), py = y;
                    if (!g.inside(px, py)) fail(body[i].where, "row reaches outside the " + std::to_string(g.w) + "x" + std::to_string(g.h) + " picture");
                    if (row[x] != KEEP) g.set(px, py, row[x]);
                }
            }
        };
        // Rows right under the header are the whole picture, so each must be complete: a
        // short row would otherwise slip through as a shifted, quietly clipped shape.
        std::size_t full_rows = 0;
        for (; full_rows < body.size() && is_row(body[full_rows].text); ++full_rows)
            if (int(body[full_rows].text.size()) != d.w)
                fail(body[full_rows].where, "row is " + std::to_string(body[full_rows].text.size()) +
                                                " wide, the picture " + std::to_string(d.w));
        if (full_rows != 0 && int(full_rows) != d.h)
            fail(d.where, std::to_string(full_rows) + " rows for a picture " + std::to_string(d.h) + " high");
        rows(0, 0);
        while (i < body.size()) {
            const Line& line = body[i++];
            std::istringstream words(line.text);
            std::vector<std::string> a;
            for (std::string w; words >> w;) a.push_back(w);
            const std::string& op = a[0];
            auto need = [&](std::size_t n, const char* usage) {
                if (a.size() != n + 1) fail(line.where, std::string("usage: ") + usage);
            };
            auto num = [&](std::size_t k) { return to_int(line.where, a[k]); };
            auto colour = [&](std::size_t k) {
                if (a[k].size() != 1) fail(line.where, "expected one colour character, got '" + a[k] + "'");
                return a[k][0];
            };
            if (op == "at") {
                need(2, "at X Y, then rows");
                rows(num(1), num(2));
            } else if (op == "from") {
                need(1, "from NAME");
                const Grid& base = draw(a[1], line.where);
                if (base.w != g.w || base.h != g.h) fail(line.where, "'" + a[1] + "' has another size");
                g = base;
            } else if (op == "place") {
                need(3, "place NAME X Y");
                const Grid src = draw(a[1], line.where);
                const int x0 = num(2), y0 = num(3);
                for (int y = 0; y < src.h; ++y)
                    for (int x = 0; x < src.w; ++x)
                        if (src.at(x, y) != CLEAR) g.set(x0 + x, y0 + y, src.at(x, y));
            } else if (op == "recolor") {
                if (a.size() < 2) fail(line.where, "usage: recolor A=B [C=D ...]");
                std::map<char, char> swap;
                for (std::size_t k = 1; k < a.size(); ++k) {
                    if (a[k].size() != 3 || a[k][1] != '=') fail(line.where, "expected A=B, got '" + a[k] + "'");
                    swap[a[k][0]] = a[k][2];
                }
                for (char& c : g.px)
                    if (auto s = swap.find(c); s != swap.end()) c = s->second;
            } else if (op == "fill") {
                need(5, "fill X Y W H C");
                const char c = colour(5);
                for (int y = num(2); y < num(2) + num(4); ++y)
                    for (int x = num(1); x < num(1) + num(3); ++x) g.set(x, y, c);
            } else if (op == "box") {
                need(5, "box X Y W H C");
                const int x0 = num(1), y0 = num(2), x1 = x0 + num(3) - 1, y1 = y0 + num(4) - 1;
                const char c = colour(5);
                for (int x = x0; x <= x1; ++x) g.set(x, y0, c), g.set(x, y1, c);
                for (int y = y0; y <= y1; ++y) g.set(x0, y, c), g.set(x1, y, c);
            } else if (op == "disc") {
                need(4, "disc CX CY R C");
                const int cx = num(1), cy = num(2), r = num(3);
                const char c = colour(4);
                // Pixel centres inside the circle of radius r + 1/2 around the pixel centre
                // (cx, cy): integer arithmetic only, so the shape never depends on rounding.
                for (int y = cy - r; y <= cy + r; ++y)
                    for (int x = cx - r; x <= cx + r; ++x)
                        if (4 * ((x - cx) * (x - cx) + (y - cy) * (y - cy)) <= (2 * r + 1) * (2 * r + 1) - 2)
                            g.set(x, y, c);
            } else if (op == "shift") {
                need(2, "shift DX DY");
                const int dx = num(1), dy = num(2);
                Grid moved(g.w, g.h);
                for (int y = 0; y < g.h; ++y)
                    for (int x = 0; x < g.w; ++x)
                        if (g.inside(x - dx, y - dy)) moved.set(x, y, g.at(x - dx, y - dy));
                g = std::move(moved);
            } else if (op == "move") {
                need(6, "move X Y W H DX DY");
                // Lifts a part of the picture and sets it down elsewhere: a nodding head, a
                // raised arm. What it leaves behind is clear; it lands on top of the rest.
                const int x0 = num(1), y0 = num(2), w = num(3), h = num(4), dx = num(5), dy = num(6);
                Grid part(w, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (g.inside(x0 + x, y0 + y)) {
                            part.set(x, y, g.at(x0 + x, y0 + y));
                            g.set(x0 + x, y0 + y, CLEAR);
                        }
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (part.at(x, y) != CLEAR) g.set(x0 + dx + x, y0 + dy + y, part.at(x, y));
            } else if (op == "mirror") {
                need(1, "mirror h");
                if (a[1] != "h") fail(line.where, "only `mirror h` (left to right) is known");
                for (int y = 0; y < g.h; ++y)
                    for (int x = 0; x < g.w / 2; ++x) {
                        const char c = g.at(x, y);
                        g.set(x, y, g.at(g.w - 1 - x, y));
                        g.set(g.w - 1 - x, y, c);
                    }
            } else if (op == "outline") {
                need(1, "outline C");
                // Every clear pixel that touches a drawn one side by side gets the colour:
                // one pixel of outline all round, corners left open, which reads rounder.
                const char c = colour(1);
                const Grid before = g;
                for (int y = 0; y < g.h; ++y)
                    for (int x = 0; x < g.w; ++x) {
                        if (before.at(x, y) != CLEAR) continue;
                        const std::array<std::pair<int, int>, 4> around{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
                        for (auto [dx, dy] : around)
                            if (before.inside(x + dx, y + dy) && before.at(x + dx, y + dy) != CLEAR) {
                                g.set(x, y, c);
                                break;
                            }
                    }
            } else {
                fail(line.where, is_row(line.text) ? "pixel rows must follow the header or `at X Y`"
                                                   : "unknown command '" + op + "'");
            }
        }
        return g;
    }

    const std::map<std::string, Definition>& defs_;
    std::map<std::string, Grid> grids_;
    std::set<std::string> busy_;
};

void write_png(const Grid& g, const std::map<char, Colour>& palette, const Definition& d, const fs::path& file,
               int scale = SCALE) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, g.w * scale, g.h * scale, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) fail(d.where, std::string("cannot make a surface: ") + SDL_GetError());
    auto* bytes = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const char c = g.at(x / scale, y / scale);
            std::uint8_t* p = bytes + std::size_t(y) * std::size_t(s->pitch) + std::size_t(x) * 4;
            if (c == CLEAR) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            const auto entry = palette.find(c);
            if (entry == palette.end()) {
                SDL_FreeSurface(s);
                fail(d.where, "'" + d.name + "' uses '" + std::string(1, c) + "', which is not in the palette");
            }
            p[0] = entry->second.r;
            p[1] = entry->second.g;
            p[2] = entry->second.b;
            p[3] = 255;
        }
    const int status = IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (status != 0) fail(file.string(), std::string("cannot write: ") + IMG_GetError());
}

void run(const fs::path& source_dir, const fs::path& out_dir) {
    const auto palette = load_palette(source_dir / "palette.txt");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(source_dir))
        if (entry.is_regular_file() && entry.path().extension() == ".art") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) fail(source_dir.string(), "no *.art sources");

    std::map<std::string, Definition> defs;
    for (const auto& f : files) read_sources(f, defs);

    // Draw everything before writing anything: a fault in any source leaves OUT_DIR as it was.
    Painter painter(defs);
    std::vector<std::pair<const Definition*, Grid>> images;
    for (const auto& [name, d] : defs) {
        const Grid& g = painter.draw(name, d.where);
        if (d.written) images.emplace_back(&d, g);
    }
    for (const auto& [d, g] : images)
        for (char c : g.px)
            if (c != CLEAR && !palette.count(c))
                fail(d->where, "'" + d->name + "' uses '" + std::string(1, c) + "', which is not in the palette");

    fs::create_directories(out_dir);
    for (const auto& [d, g] : images) write_png(g, palette, *d, out_dir / (d->name + ".png"));
    std::printf("make_sprites: %zu images written to %s\n", images.size(), out_dir.string().c_str());
}

// The sizes of the hicolor theme a desktop menu, a dock and a software centre pick from.
constexpr std::array<int, 5> ICON_SIZES{32, 48, 64, 128, 256};

void run_icon(const fs::path& source_dir, const std::string& image, const std::string& name, const fs::path& out_dir) {
    const auto palette = load_palette(source_dir / "palette.txt");
    std::map<std::string, Definition> defs;
    for (const auto& entry : fs::directory_iterator(source_dir))
        if (entry.is_regular_file() && entry.path().extension() == ".art") read_sources(entry.path(), defs);
    const auto def = defs.find(image);
    if (def == defs.end() || !def->second.written) fail(source_dir.string(), "no image called '" + image + "'");
    const Definition& d = def->second;
    if (d.w != d.h) fail(d.where, "an icon must be square");
    for (int size : ICON_SIZES)
        if (size % d.w != 0)
            fail(d.where, "a " + std::to_string(size) + " px icon is no whole multiple of " + std::to_string(d.w));

    Painter painter(defs);
    const Grid g = painter.draw(image, d.where);
    for (int size : ICON_SIZES) {
        const std::string px = std::to_string(size);
        const fs::path dir = out_dir / "hicolor" / (px + "x" + px) / "apps";
        fs::create_directories(dir);
        write_png(g, palette, d, dir / (name + ".png"), size / d.w);
    }
    std::printf("make_sprites: %s drawn as %zu icons in %s\n", image.c_str(), ICON_SIZES.size(),
                out_dir.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const bool icon = argc == 6 && std::string(argv[1]) == "--icon";
    if (argc != 3 && !icon) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUT_DIR\n       %s --icon IMAGE NAME SOURCE_DIR OUT_DIR\n",
                     argv[0], argv[0]);
        return 2;
    }
    try {
        if (icon)
            run_icon(argv[4], argv[2], argv[3], argv[5]);
        else
            run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sprites: %s\n", e.what());
        return 1;
    }
    return 0;
}
