// SPDX-License-Identifier: MIT
// The folder handle: a write is whole or not at all and lands where the
// handle holds; nothing but a regular file is replaced or removed.

#include "core/folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvellin::Folder;

struct Scratch {
    Scratch()
    {
        std::string name = (fs::temp_directory_path() / "orvellin-folder-XXXXXX").string();
        path = mkdtemp(name.data());
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

std::string read(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t entries(const fs::path& path)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
}

TEST(Folder, AWriteReplacesTheFileWholeAndLeavesNothingBeside)
{
    Scratch dir;
    std::ofstream(dir.path / "shot.png") << "old bytes";
    const fs::path held = dir.path / "shot.png";
    std::ifstream reader(held);  // an older reader keeps what it opened
    Folder folder;
    ASSERT_EQ(folder.open(dir.path.string()), 0);
    ASSERT_EQ(folder.write_file("shot.png", "new bytes"), 0);
    EXPECT_EQ(read(held), "new bytes");
    std::string old;
    std::getline(reader, old);
    EXPECT_EQ(old, "old bytes") << "renamed into place, not written over";
    EXPECT_EQ(entries(dir.path), 1u);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(held).permissions(), fs::perms(0666 & ~mask));
}

// A folder is opened through the one above it: a link on the way is
// refused, and a folder swapped for a link once opened still takes the
// write.
TEST(Folder, OpensBelowThroughNoLink)
{
    Scratch dir;
    fs::create_directories(dir.path / "shots/day");
    fs::create_directories(dir.path / "outside");
    fs::create_directory_symlink("../outside", dir.path / "shots/away");
    Folder shots;
    Folder below;
    ASSERT_EQ(shots.open((dir.path / "shots").string()), 0);
    EXPECT_EQ(shots.open_below("away", below), ELOOP);
    EXPECT_EQ(shots.open_below("day/../away", below), EINVAL);
    ASSERT_EQ(shots.open_below("day", below), 0);
    fs::rename(dir.path / "shots/day", dir.path / "shots/aside");
    fs::create_directory_symlink("../outside", dir.path / "shots/day");
    ASSERT_EQ(below.write_file("one.png", "picture"), 0);
    EXPECT_EQ(read(dir.path / "shots/aside/one.png"), "picture");
    EXPECT_TRUE(fs::is_empty(dir.path / "outside"));
}

// What stands in a file's place and is not a regular file is left as it
// is, and named by its errno; a pipe is not opened, so nothing waits for a
// reader.
TEST(Folder, LeavesAnythingButARegularFileAlone)
{
    struct Case {
        const char* what;
        int error;
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"pipe", EEXIST, [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"folder", EISDIR, [](const fs::path& p) { fs::create_directory(p); }},
        {"link", ELOOP, [](const fs::path& p) { fs::create_symlink("target.txt", p); }},
    };
    for (const Case& c : cases) {
        Scratch dir;
        std::ofstream(dir.path / "target.txt") << "kept";
        const fs::path place = dir.path / "ending_star.txt";
        c.make(place);
        const fs::file_type type = fs::symlink_status(place).type();
        Folder folder;
        ASSERT_EQ(folder.open(dir.path.string()), 0);
        EXPECT_EQ(folder.remove_file("ending_star.txt"), c.error) << c.what;
        EXPECT_EQ(folder.write_file("ending_star.txt", "route"), c.error) << c.what;
        EXPECT_EQ(fs::symlink_status(place).type(), type) << c.what;
        EXPECT_EQ(read(dir.path / "target.txt"), "kept") << c.what;
        EXPECT_EQ(entries(dir.path), 2u) << c.what << ": nothing left beside";
    }
}

TEST(Folder, RemovesARegularFileAndFindsNothingMissing)
{
    Scratch dir;
    std::ofstream(dir.path / "ending_all.txt") << "old route";
    Folder folder;
    ASSERT_EQ(folder.open(dir.path.string()), 0);
    EXPECT_EQ(folder.remove_file("ending_all.txt"), 0);
    EXPECT_EQ(folder.remove_file("ending_all.txt"), 0);
    EXPECT_TRUE(fs::is_empty(dir.path));
}

}  // namespace
