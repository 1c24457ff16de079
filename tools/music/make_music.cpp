// SPDX-License-Identifier: MIT
// make_music: renders one of the game's scores to a WAV, or through lame to the MP3 the game plays.
//
//   make_music SCORE OUT.wav
//   make_music SCORE OUT.mp3 --lame /usr/bin/lame
//
// The lame settings live here and nowhere else, so the build and the tests encode alike.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "levels.h"
#include "score.h"
#include "synth.h"

extern char** environ;

namespace {

using namespace orvellin::music;

int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (int err = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ); err != 0) {
        std::fprintf(stderr, "make_music: cannot start %s\n", args[0].c_str());
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string lame;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--lame" && i + 1 < args.size()) {
            lame = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    const bool mp3 = args.size() == 2 && ends_with(args[1], ".mp3");
    if (args.size() != 2 || (!mp3 && !ends_with(args[1], ".wav")) || (mp3 && lame.empty())) {
        std::fprintf(stderr, "usage: make_music SCORE OUT.wav\n       make_music SCORE OUT.mp3 --lame PATH\n");
        return 2;
    }
    try {
        const Score score = load_score(args[0]);
        const std::vector<std::int16_t> pcm = render(score);
        const std::size_t frames = pcm.size() / 2;
        std::printf("%s: \"%s\" %.2f s, %s, peak %.2f dBFS, gated RMS %.2f dBFS\n", args[0].c_str(),
                    score.title.c_str(), static_cast<double>(frames) / kSampleRate, score.loop ? "loop" : "once",
                    to_dbfs(peak(pcm.data(), frames, 32768.0)), to_dbfs(gated_rms(pcm.data(), frames, 32768.0)));
        if (!mp3) {
            write_wav(args[1], pcm);
            return 0;
        }
        const std::string wav = args[1] + "." + std::to_string(getpid()) + ".wav";
        write_wav(wav, pcm);
        // VBR around 130 kbit/s is transparent enough for soft music and keeps the loop near 1 MB.
        // lame writes its encoder-delay tag, which lets the player's decoder drop the padding,
        // so the loop comes back around without a gap.
        int rc = run({lame, "--quiet", "--nohist", "--noreplaygain", "-V", "5", wav, args[1]});
        std::remove(wav.c_str());
        if (rc != 0) {
            std::fprintf(stderr, "make_music: %s failed (status %d)\n", lame.c_str(), rc);
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_music: %s\n", e.what());
        return 1;
    }
}
