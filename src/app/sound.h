// SPDX-License-Identifier: MIT
#pragma once
// The game's one short sound: a soft low "no" when the gift cannot be set
// down. It is made here from two notes rather than read from a file, so
// there is nothing more to ship or to fail to load.

#include <SDL_mixer.h>

#include <memory>
#include <vector>

namespace orvellin {

struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

// The refusal's samples: signed 16-bit mono at `rate` per second, two
// falling notes that start and end in silence.
std::vector<Sint16> refusal_samples(int rate);

// The refusal as the open mixer plays it; null if the mixer cannot take it
// (the game then plays on without it).
ChunkPtr make_refusal_sound();

}  // namespace orvellin
