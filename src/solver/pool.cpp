// SPDX-License-Identifier: MIT
// The threads that run the endings' searches side by side.
#include "solver/pool.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orvellin {

void run_each(size_t count, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    // A throw out of a thread would end the program on the spot: the first
    // is kept, the other jobs are left unstarted, and it is thrown again here.
    std::mutex failing;
    std::exception_ptr failure;
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++)
            try {
                job(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failing);
                if (!failure)
                    failure = std::current_exception();
                next = count;
            }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < count; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace orvellin
