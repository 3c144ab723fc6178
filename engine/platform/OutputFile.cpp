/*
 * Opens a file for writing in two stages, so that an existing file keeps its content until start
 * is called. The created flag from open must be handed on to start and discard, which use it to
 * tell a new file from one that was there before.
 */
#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::FILE* OutputFile::open(const std::string& path, bool& created, std::string& error) {
    created = false;
    int fd = -1;
    // Twice at most: the file may come or go between the two opens.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0 || errno != ENOENT) break;
        // O_EXCL makes this fail if the file has appeared meanwhile, so created is true only for a
        // file made here.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // The message is taken first because close may change errno.
        error = std::strerror(errno);
        ::close(fd);
        if (created) ::unlink(path.c_str());
    }
    return file;
}

std::string OutputFile::start(std::FILE* file, bool created) {
    if (created) return {};
    struct stat st {};
    const int fd = ::fileno(file);
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    // Only regular files are emptied; a pipe or a device has no length to cut.
    if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) return std::strerror(errno);
    return {};
}

void OutputFile::discard(std::FILE* file, const std::string& path, bool created) {
    std::fclose(file);
    // A file that existed before is left in place.
    if (created) ::unlink(path.c_str());
}

}  // namespace engine
