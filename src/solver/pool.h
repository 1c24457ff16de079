// SPDX-License-Identifier: MIT
#pragma once
// The endings are searched at once, one a thread: each search has a state of
// its own and shares only the level, which nothing changes, so a core each
// is all it takes.

#include <cstddef>
#include <functional>

namespace orvellin {

// Runs job(0) to job(count - 1), each on a thread of its own (the calling
// thread runs one of them), and returns when all are done. A job that
// throws stops the jobs not yet started; the first throw is thrown again
// once the rest are done.
void run_each(size_t count, const std::function<void(size_t)>& job);

}  // namespace orvellin
