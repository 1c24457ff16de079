// SPDX-License-Identifier: MIT
// A folder under the shots folder swapped for a symbolic link and back, again
// and again, while orvellin-replay takes its shots: each picture is written
// into a folder under the shots folder or refused, never through the link.

#include "e2e_support.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int SHOTS_A_RUN = 50;
constexpr int SHOTS = 150;
constexpr int MOST_RUNS = 12;

std::string shots_script()
{
    std::string script;
    for (int i = 0; i < SHOTS_A_RUN; ++i)
        script += "frames 1\nshot day/" + std::to_string(i) + ".png\n";
    return script;
}

// Exchanges the folder and the link, each exchange atomic, so that the
// folder's name holds the link for a moment now and then, as someone racing
// the writer would; returns how many times it did.
long swap_until(const std::atomic<bool>& stop, const fs::path& folder, const fs::path& link)
{
    std::mt19937 random(7);
    auto exchange = [&] { return renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0; };
    long swaps = 0;
    while (!stop) {
        if (exchange()) {
            std::this_thread::yield();
            swaps += exchange();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
    }
    return swaps;
}

}  // namespace

TEST(ReplayShots, AFolderSwappedForALinkNeverSendsAPictureOutside)
{
    Replay r(fixture("start_on_gift.txt"), shots_script());
    const fs::path dir = r.dir.path;
    fs::create_directories(dir / "pictures/day");
    fs::create_directories(dir / "outside");
    fs::create_directory_symlink("../outside", dir / "pictures/swap");
    r.args = {"--shots", "pictures", "script.txt"};
    std::atomic<bool> stop{false};
    long swaps = 0;
    std::thread swapper([&] { swaps = swap_until(stop, dir / "pictures/day", dir / "pictures/swap"); });
    int taken = 0;
    int refused = 0;
    for (int run = 0; run < MOST_RUNS && taken < SHOTS; ++run) {
        r.play();
        const bool refusal = r.result.status == 2;
        if (refusal) {
            EXPECT_NE(r.result.err.find("a folder on the picture's path is a symbolic link"), std::string::npos)
                << r.result.err;
            ++refused;
        } else {
            EXPECT_EQ(r.result.status, 0) << r.result.err;
        }
        taken += static_cast<int>(r.trace.size()) - (refusal ? 1 : 0);
    }
    stop = true;
    swapper.join();
    EXPECT_TRUE(fs::is_empty(dir / "outside")) << "after " << taken << " shots and " << refused << " refusals";
    EXPECT_GT(swaps, taken) << "the folder was swapped between the shots";
}
