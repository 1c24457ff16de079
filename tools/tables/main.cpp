// SPDX-License-Identifier: MIT
// orvellin-tables: writes the browser's script of the game's tables, or lists
// the art its tiles are drawn with (for the site's art folder).
//
// usage: orvellin-tables OUT.js | orvellin-tables --art

#include "core/files.h"
#include "tables.h"

#include <cstring>
#include <iostream>

using namespace orvellin;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: orvellin-tables OUT.js | orvellin-tables --art\n";
        return 2;
    }
    if (std::strcmp(argv[1], "--art") == 0) {
        for (const TileKind& tile : tile_table())
            std::cout << tile.art << '\n';
        return std::cout.flush() ? 0 : 1;
    }
    if (int error = save_file(argv[1], tables_script(tile_table()))) {
        std::cerr << argv[1] << ": " << std::strerror(error) << '\n';
        return 1;
    }
    return 0;
}
