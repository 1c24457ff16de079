// SPDX-License-Identifier: MIT
#include "replay/pictures.h"

#include "core/error.h"
#include "core/folder.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/stat.h>

namespace orvellin {

namespace {

// An SDL stream that appends to a string: IMG_SavePNG reports success even
// when its writes to a file fail (a full disk), so the picture is encoded in
// memory and written where every write is checked.
struct PngBytes {
    std::string bytes;
    bool failed = false;
};

}  // namespace

std::string encode_png(SDL_Surface* surface)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        throw GameError(std::string("cannot encode a picture: ") + SDL_GetError());
    PngBytes png;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<PngBytes*>(ctx->hidden.unknown.data1)->bytes.size(); };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        // Telling where it stands is all an encoder may ask of a stream
        // that only grows.
        Sint64 end = static_cast<PngBytes*>(ctx->hidden.unknown.data1)->bytes.size();
        return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? end : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<PngBytes*>(ctx->hidden.unknown.data1);
        try {
            out->bytes.append(static_cast<const char*>(data), size * count);
            return count;
        } catch (const std::exception&) {
            out->failed = true;
            return 0;
        }
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    int status = IMG_SavePNG_RW(surface, rw, 1);
    if (status != 0 || png.failed)
        throw GameError(std::string("cannot encode a picture: ") + (png.failed ? "out of memory" : IMG_GetError()));
    return std::move(png.bytes);
}

namespace {

// A device or a pipe can only be written where it stands; anything else
// is written whole beside and renamed into place.
int write_picture(const Folder& folder, const std::string& name, std::string_view png)
{
    mode_t type = 0;
    if (int error = folder.type_of(name, type); error != 0)
        return error;
    bool in_place = type == S_IFCHR || type == S_IFBLK || type == S_IFIFO || type == S_IFSOCK;
    return in_place ? folder.write_in_place(name, png) : folder.write_file(name, png);
}

}  // namespace

void save_shot(SDL_Surface* surface, const std::string& folder, const std::string& name)
{
    // The folder itself is the runner's choice and may be a link; below it
    // every folder is opened through the one above, none through a link, so
    // a folder swapped for a link after a look cannot send the picture
    // elsewhere.
    const std::string path = folder.empty() ? name : folder + "/" + name;
    const size_t slash = name.rfind('/');
    Folder shots;
    Folder place;
    int error = shots.open(folder);
    if (error == 0)
        error = shots.open_below(slash == std::string::npos ? "" : name.substr(0, slash), place);
    if (error == ELOOP && shots.is_open())
        throw ShotRefused("a folder on the picture's path is a symbolic link");
    if (error == 0)
        error = write_picture(place, name.substr(slash + 1), encode_png(surface));
    if (error == ELOOP && place.is_open())
        throw ShotRefused("the picture's file is a symbolic link");
    if (error)
        throw GameError(path + ": " + std::strerror(error));
}

}  // namespace orvellin
