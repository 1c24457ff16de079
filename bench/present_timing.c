// SPDX-License-Identifier: MIT
/* Loaded into the game with LD_PRELOAD by bench/pacing.sh: notes when each
 * frame is presented and how long presenting took, and writes the times to
 * the file named by ORVELLIN_PRESENT_TIMES when the game exits. The game
 * itself is not changed for this. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

enum { MOST = 1 << 16 };
static double starts[MOST], lengths[MOST];
static int count;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

int SDL_UpdateWindowSurface(SDL_Window* window)
{
    static int (*real)(SDL_Window*);
    if (!real)
        real = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    double start = now();
    int result = real(window);
    if (count < MOST) {
        starts[count] = start;
        lengths[count] = now() - start;
        ++count;
    }
    return result;
}

__attribute__((destructor)) static void write_times(void)
{
    const char* path = getenv("ORVELLIN_PRESENT_TIMES");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (!out)
        return;
    for (int i = 0; i < count; ++i)
        fprintf(out, "%.6f %.6f\n", starts[i], lengths[i]);
    fclose(out);
}
