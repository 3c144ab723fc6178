/*
 * Encodes a picture to PNG in memory first and only then creates the file, so a failed encoding
 * leaves nothing on disk. The two entry points differ in how they reach the folder: writeNewIn
 * opens it by its path in one step, while write splits a relative path and walks it from the
 * current folder. Both end in createAndWrite, which takes an open folder and a bare name. Errors
 * travel back as text, and an empty string means success.
 */
#include "engine/platform/ScreenshotFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Owns one file descriptor and closes it when destroyed; -1 means it holds none.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Swapping hands the old descriptor to the moved-from object, whose destructor closes it. In
    // the folder walk of write, the parent folder is closed this way at the end of each pass.
    Descriptor& operator=(Descriptor&& o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Gives up ownership, so that a close whose result is checked is not followed by a second one
    // from the destructor.
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// The PNG encoder writes through an SDL stream; this one gathers the bytes in memory, so that
// writing them to the file is one checked loop.
size_t appendToBuffer(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    // encodePng stored the address of its vector here. Returning `count` tells the encoder that
    // every item was taken.
    auto* out = static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
}

bool encodePng(const Image& picture, std::vector<uint8_t>& png, std::string& error) {
    // The surface borrows the picture's pixels without copying them, so the picture must outlive
    // it. A row is four bytes a pixel: 480 pixels make a pitch of 1920. SDL names this format from
    // the high byte down, so on a little-endian machine the bytes lie in memory as R, G, B, A.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_ABGR8888);
    SDL_RWops* stream = surface ? SDL_AllocRW() : nullptr;
    if (!stream) {
        error = SDL_GetError();
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->write = appendToBuffer;
    stream->hidden.unknown.data1 = &png;
    // The 0 leaves the stream open after saving; it is released by SDL_FreeRW below, whether or
    // not the encoding worked.
    const bool ok = IMG_SavePNG_RW(surface, stream, 0) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeRW(stream);
    SDL_FreeSurface(surface);
    return ok;
}

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Looks at the entry itself and not at what it points to. It only picks the wording of an error
// after an open has failed; the refusal comes from the flags of that open.
bool isSymbolicLink(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Creates `name` afresh in the folder `dir` and writes the PNG into it, checking every
// write; nothing is left behind on failure. `exists`, when given, is set when the name was
// taken (and nothing was written).
std::string createAndWrite(int dir, const std::string& name, const std::vector<uint8_t>& png,
                           bool* exists) {
    std::string error;
    // O_CREAT with O_EXCL makes the test for an existing name and the creation one step, so no
    // file can slip in between them. A link counts as existing even when its target is missing.
    Descriptor file(
        ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.fd < 0) {
        if (errno == EEXIST && exists) *exists = true;
        if (errno == EEXIST)
            return isSymbolicLink(dir, name)
                       ? "it is a symbolic link, which a screenshot never follows"
                       : "the file is already there, and a screenshot never replaces one";
        return systemError("cannot create it");
    }

    // `rest` is the part still to be written, as one call may take less than asked. Of 10000
    // bytes, a first write of 4096 leaves 5904 for the next. An interrupted call is repeated with
    // nothing removed, and a result of 0 counts as an error, so the loop cannot spin.
    std::string_view rest(reinterpret_cast<const char*>(png.data()), png.size());
    while (!rest.empty() && error.empty()) {
        ssize_t n = ::write(file.fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = systemError("written " + std::to_string(png.size() - rest.size()) + " of " +
                                std::to_string(png.size()) + " bytes");
        else
            rest.remove_prefix(static_cast<size_t>(n));
    }
    // Some file systems report a full disk only when the data reaches it.
    if (error.empty() && ::fsync(file.fd) != 0) error = systemError("cannot sync it");
    // Closed even after an earlier error, but the first error is the one kept, as it is nearer the
    // cause.
    if (::close(file.release()) != 0 && error.empty()) error = systemError("cannot close it");
    if (!error.empty()) {
        // A cut-off picture would pass for the frame; better none.
        ::unlinkat(dir, name.c_str(), 0);
        return error + "; the partial file was removed";
    }
    return {};
}

}  // namespace

std::string ScreenshotFile::writeNewIn(const Image& picture, const std::string& folder,
                                       const std::string& name, bool& exists) {
    exists = false;
    // Any of these would lead somewhere other than a new entry directly in `folder`. `exists`
    // stays false, which tells the caller that another name is not worth trying.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return "not a file name";
    std::vector<uint8_t> png;
    std::string error;
    if (!encodePng(picture, png, error)) return "cannot encode the picture: " + error;
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return systemError(folder);
    return createAndWrite(dir.fd, name, png, &exists);
}

std::string ScreenshotFile::write(const Image& picture, const std::string& relativePath) {
    std::vector<std::string> parts;
    // Splits at slashes and drops empty and "." parts: "shots//./a.png" gives "shots" and "a.png".
    // A ".." is refused wherever it stands, even in "a/../b.png", which would end up inside the
    // folder.
    for (size_t start = 0; start <= relativePath.size();) {
        size_t end = relativePath.find('/', start);
        if (end == std::string::npos) end = relativePath.size();
        std::string part = relativePath.substr(start, end - start);
        if (part == "..") return "a screenshot may not leave the folder the replay runs in";
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    // These tests need the original text, because splitting loses the outer slashes: "/tmp/a.png"
    // would otherwise pass as "tmp" and "a.png", and "shots/" as a file named "shots".
    if (relativePath.empty() || relativePath.front() == '/' || parts.empty() ||
        relativePath.back() == '/')
        return "a screenshot needs a file name inside the folder the replay runs in";

    std::vector<uint8_t> png;
    std::string error;
    if (!encodePng(picture, png, error)) return "cannot encode the picture: " + error;

    Descriptor dir(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return systemError("the current folder");
    std::string walked;
    // Stops before the last part, which is the file. O_NOFOLLOW guards only the last component of
    // a path, so each folder is opened by itself, relative to the one before.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        walked += (walked.empty() ? "" : "/") + parts[i];
        Descriptor next(
            ::openat(dir.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) {
            if (isSymbolicLink(dir.fd, parts[i]))
                return walked + " is a symbolic link, which a screenshot may not pass through";
            return systemError(walked);
        }
        dir = std::move(next);
    }
    return createAndWrite(dir.fd, parts.back(), png, nullptr);
}

}  // namespace engine
