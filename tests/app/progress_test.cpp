// SPDX-License-Identifier: MIT
// The progress file: what it keeps, and that nothing it meets on the disk
// stops the game or leaves half a file.

#include "app/progress.h"
#include "core/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace orvellin;

namespace {

// A scratch folder whose name joins the process id and a running counter, so test programs running
// side by side and several folders in one test don't collide. The constructor only clears the path
// and doesn't create it; write() does that. A test that writes nothing first therefore hands
// ProgressFile a folder that doesn't exist yet.
struct Folder_ {
    Folder_() : path((std::filesystem::temp_directory_path() / ("progress-" + std::to_string(::getpid()) + "-" +
                                                                 std::to_string(counter++))).string())
    {
        std::filesystem::remove_all(path);
    }
    ~Folder_() { std::filesystem::remove_all(path); }
    // A missing file reads as empty text, the same as an empty one.
    std::string read(const std::string& name) const
    {
        std::ifstream in(std::filesystem::path(path) / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(path);
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a test loads it.
        std::ofstream(std::filesystem::path(path) / name, std::ios::binary) << text;
    }
    std::string path;
    static inline int counter = 0;
};

// Counts newlines, so a last line without one is not counted.
long lines(const std::string& text)
{
    return std::count(text.begin(), text.end(), '\n');
}

// Two levels with three endings between them, one reached with the assist, so a round trip through
// the file covers both marked and unmarked runs.
Progress some_progress()
{
    Progress p;
    p.music_on = false;
    p.full_screen = true;
    p.window_width = 1366;
    p.window_height = 768;
    p.speed = 70;
    p.reduced_motion = true;
    p.keys = {SDL_SCANCODE_J, SDL_SCANCODE_L, SDL_SCANCODE_I, SDL_SCANCODE_K};
    p.pad = {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_A};
    p.reached(level_key("x.y\n111\n"), Ending::tasteful, 451);
    p.reached(level_key("x.y\n111\n"), Ending::all, 5820);
    p.reached(level_key("xa.y\n1111\n"), Ending::star, 1402, true);
    return p;
}

}  // namespace

TEST(Progress, KeepsTheFewestFramesAndReadsBackWhatItWrote)
{
    Progress p = some_progress();
    const std::string level = level_key("x.y\n111\n");
    EXPECT_FALSE(p.reached(level, Ending::tasteful, 500)) << "more frames than the best";
    // 440 beats the 451 that some_progress() recorded, where the 500 above did not.
    EXPECT_TRUE(p.reached(level, Ending::tasteful, 440));
    EXPECT_EQ(p.endings[level][Ending::tasteful].frames, 440);
    // A run with the assist keeps its mark; at the same frames, one without
    // it betters it, and not the other way round.
    EXPECT_TRUE(p.reached(level, Ending::star, 900, true));
    EXPECT_FALSE(p.reached(level, Ending::star, 900, true));
    EXPECT_TRUE(p.reached(level, Ending::star, 900, false));
    EXPECT_FALSE(p.reached(level, Ending::star, 900, true));
    EXPECT_EQ(p.endings[level][Ending::star], (BestRun{900, false}));
    EXPECT_NE(level_key("x.y\n111\n"), level_key("x.y\n112\n")) << "a changed level starts afresh";

    Folder_ dir;
    // All the ProgressFile objects of this test write their messages here, so the check for empty
    // text below covers the first load, the save and the second load together.
    std::ostringstream err;
    ProgressFile file(dir.path, err);
    EXPECT_EQ(file.load(), Progress{}) << "nothing kept yet: a fresh start, in silence";
    ASSERT_TRUE(file.save(p));
    // A new object does the reading, so the equality has to come from the disk and not from
    // anything the first one remembers.
    EXPECT_EQ(ProgressFile(dir.path, err).load(), p);
    EXPECT_EQ(err.str(), "");
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this line.
    EXPECT_EQ(dir.read(PROGRESS_FILE).rfind("orvellin progress 1\n", 0), 0u) << "the file says its version";
}

TEST(Progress, ADamagedOrUnknownFileIsSetAsideAndTheGameStartsFromNothing)
{
    // A valid text that two of the cases spoil, one by cutting off its last 20 characters, the
    // other by adding a line.
    const std::string good = progress_text(some_progress());
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"another version", "orvellin progress 2\nmusic off\n", "another version (2"},
        {"not a progress file", "\x89PNG\r\n", "not a progress file"},
        {"a line cut short", good.substr(0, good.size() - 20), "is damaged"},
        {"a word unknown", good + "colour blue\n", "is damaged"},
        {"frames that are no number", "orvellin progress 1\nending 0123456789abcdef all -4\n", "line 2 is damaged"},
        {"a speed the game has not", "orvellin progress 1\nspeed 90\n", "line 2 is damaged"},
        {"one key for two actions", "orvellin progress 1\nkeys 4 4 26 22\n", "line 2 is damaged"},
        {"a key the game keeps (Escape)", "orvellin progress 1\nkeys 41 7 26 22\n", "line 2 is damaged"},
        {"three keys", "orvellin progress 1\nkeys 4 7 26\n", "line 2 is damaged"},
        {"the pad's Start for jumping", "orvellin progress 1\npad 6 2\n", "line 2 is damaged"},
        {"one button for both", "orvellin progress 1\npad 2 2\n", "line 2 is damaged"},
        {"a mark unknown", "orvellin progress 1\nending 0123456789abcdef all 4 helped\n", "line 2 is damaged"},
        {"a word after the mark", "orvellin progress 1\nending 0123456789abcdef all 4 assisted x\n", "line 2 is damaged"},
        {"empty", "", "not a progress file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder_ dir;
        dir.write(PROGRESS_FILE, c.text);
        // The plain .damaged name is already taken, so the bad file has to move to .damaged.1 and
        // leave the older one as it was.
        dir.write(std::string(PROGRESS_FILE) + ".damaged", "an older one");
        std::ostringstream err;
        EXPECT_EQ(ProgressFile(dir.path, err).load(), Progress{});
        EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
        EXPECT_EQ(lines(err.str()), 1) << err.str();
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path) / PROGRESS_FILE));
        EXPECT_EQ(dir.read(std::string(PROGRESS_FILE) + ".damaged.1"), c.text) << "kept, not deleted";
        EXPECT_EQ(dir.read(std::string(PROGRESS_FILE) + ".damaged"), "an older one");
    }
}

TEST(Progress, AFolderThatCannotBeWrittenOrAFullDiskIsSaidOnceAndKeepsTheOlderFile)
{
    const Progress p = some_progress();
    {
        SCOPED_TRACE("a file where the folder should be");
        Folder_ dir;
        // A plain file at this path keeps a folder from being made there, even for root, whom
        // permission bits would not stop.
        dir.write("here", "a file");
        std::ostringstream err;
        ProgressFile file(dir.path + "/here", err);
        EXPECT_FALSE(file.save(p));
        // The second save fails too but adds no line to err, which still holds one message after
        // both.
        EXPECT_FALSE(file.save(p));
        EXPECT_EQ(lines(err.str()), 1) << err.str();
        EXPECT_NE(err.str().find("cannot keep progress in"), std::string::npos) << err.str();
        EXPECT_EQ(file.load(), Progress{});
    }
    {
        SCOPED_TRACE("a full disk");
        Folder_ dir;
        std::ostringstream err;
        ASSERT_TRUE(ProgressFile(dir.path, err).save(p));
        const std::string before = dir.read(PROGRESS_FILE);
        // Stands in for the step that writes the bytes and returns an error number. On Linux every
        // write to /dev/full fails with ENOSPC, whose system text is the one looked for below.
        // Folder and name are ignored, so this writer touches nothing in dir.
        ProgressFile full(dir.path, err, [](const Folder&, const std::string&, std::string_view bytes) {
            const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            return fd < 0 ? errno : write_and_close(fd, bytes);
        });
        Progress more = p;
        // The saved progress has music off, so this one differs and an overwritten file would show
        // in the comparison with before.
        more.music_on = true;
        EXPECT_FALSE(full.save(more));
        EXPECT_NE(err.str().find("No space left on device"), std::string::npos) << err.str();
        EXPECT_EQ(dir.read(PROGRESS_FILE), before);
    }
}

TEST(Progress, TwoGamesSavingAtOnceLeaveOneWholeFile)
{
    Folder_ dir;
    Progress a = some_progress(), b;
    b.reached(level_key("another"), Ending::impressed, 77);
    // Each thread has its own stream and ProgressFile, leaving the folder on disk as the only
    // thing the two share.
    auto saving = [&dir](const Progress& p) {
        std::ostringstream err;
        ProgressFile file(dir.path, err);
        // Many rounds make it likely that the two threads' saves overlap.
        for (int i = 0; i < 200; ++i)
            file.save(p);
    };
    std::thread first(saving, a), second(saving, b);
    first.join();
    second.join();
    std::ostringstream err;
    const Progress kept = ProgressFile(dir.path, err).load();
    // Either thread may save last. A mixture would equal neither, and nor would the fresh Progress
    // that load() gives for a damaged file, since both a and b hold endings.
    EXPECT_TRUE(kept == a || kept == b);
    EXPECT_EQ(err.str(), "");
    // Counts every entry in the folder, so a leftover temporary file or a .damaged copy would
    // raise it above one.
    long files = std::distance(std::filesystem::directory_iterator(dir.path), std::filesystem::directory_iterator{});
    EXPECT_EQ(files, 1) << "no part of a write is left behind";
}
