// SPDX-License-Identifier: MIT
// The replay script reader on any bytes: it refuses with one short line or
// gives directives the driver can play as they are.

#include "replay/script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace orvellin;

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "script promise broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    try {
        script = parse_script(text);
    } catch (const ScriptError& e) {
        std::string message = e.what();
        // "line N: " and at most 80 bytes, each shown as at most four, and
        // a reason of a few words.
        require(message.rfind("line ", 0) == 0, "the message starts with the line number");
        require(message.size() <= 32 + 4 * 80 + 3 + 80, "the message is short");
        for (unsigned char c : message)
            require(c >= 0x20 && c != 0x7F, "the message holds no control byte");
        return 0;
    }
    bool seen_frames = false;
    for (const Directive& d : script.steps) {
        switch (d.kind) {
        case Directive::hold: break;
        case Directive::press: require(key_of(d) != 0, "a press has a key"); break;
        case Directive::quit: break;
        case Directive::frames:
            require(d.value >= 1 && d.value <= 1000000000, "a frame count is from 1 to a billion");
            seen_frames = true;
            break;
        case Directive::shot: {
            require(seen_frames, "no shot before the first frame");
            require(d.value < script.files.size(), "a shot names one of the files");
            const std::string& file = script.files[d.value];
            require(!file.empty() && file.find('\0') == std::string::npos, "a shot's file name is whole");
            require(file.front() != ' ' && file.back() != ' ', "a shot's file name has no blanks around it");
            require(file.front() != '/', "a shot's file name is relative");
            require(("/" + file + "/").find("/../") == std::string::npos, "a shot's file name never climbs");
            break;
        }
        default: require(false, "a directive of a known kind");
        }
    }
    return 0;
}
