// SPDX-License-Identifier: MIT
// The threads that run the endings' searches side by side.
#include "solver/pool.h"

#include <atomic>
#include <thread>
#include <vector>

namespace orvellin {

void run_each(size_t count, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++)
            job(i);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < count; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
}

}  // namespace orvellin
