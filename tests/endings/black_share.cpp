// SPDX-License-Identifier: MIT
// Reads PNG pictures of the game's window and prints, for each, the share of
// pure-black pixels in its top ROWS rows (the view above the HUD). Exit
// status 1 when any share is above MAX_PERCENT or a picture cannot be read.
//
// usage: black_share MAX_PERCENT ROWS PICTURE...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MAX_PERCENT ROWS PICTURE...\n", argv[0]);
        return 2;
    }
    const double max_percent = std::atof(argv[1]);
    const int rows = std::atoi(argv[2]);
    int status = 0;
    double worst = 0, sum = 0;
    for (int i = 3; i < argc; ++i) {
        SDL_Surface* decoded = IMG_Load(argv[i]);
        SDL_Surface* picture = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(decoded);
        if (!picture) {
            std::fprintf(stderr, "%s: %s\n", argv[i], SDL_GetError());
            return 1;
        }
        const int h = rows < picture->h ? rows : picture->h;
        long black = 0;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
            for (int x = 0; x < picture->w; ++x)
                black += (row[x] & 0xffffff) == 0;
        }
        const double share = h > 0 ? 100.0 * double(black) / (double(h) * picture->w) : 0;
        SDL_FreeSurface(picture);
        std::printf("%s: %.2f %% pure black\n", argv[i], share);
        sum += share;
        worst = share > worst ? share : worst;
        if (share > max_percent)
            status = 1;
    }
    std::printf("mean %.2f %%, worst %.2f %% over %d pictures (at most %.2f %% allowed)\n", sum / (argc - 3), worst,
                argc - 3, max_percent);
    return status;
}
