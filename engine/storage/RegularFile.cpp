/*
 * Opens the path once and works through that descriptor: fstat's type and size checks come first,
 * then a loop copies the bytes out in chunks. As checks and reads share the descriptor, a rename
 * midway cannot swap in another file. An Id from a read can later be compared with what idOf finds
 * at the path.
 */
#include "engine/storage/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Closes the descriptor on every return from read; the negative fd of a failed open is skipped.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string RegularFile::describe(Status status, size_t limit, const std::string& error) {
    switch (status) {
        case Status::Ok:
            return {};
        case Status::Missing:
            return "no such file";
        case Status::Folder:
            return "a folder, not a file";
        case Status::NotRegular:
            return "not a regular file (a pipe or a device)";
        case Status::TooLarge:
            // The shift rounds down to whole MiB: 1572864 gives "1 MiB", while 1048575 is still
            // worded in bytes.
            return limit >= (size_t{1} << 20)
                       ? "larger than " + std::to_string(limit >> 20) + " MiB"
                       : "larger than " + std::to_string(limit) + " bytes";
        case Status::Failed:
            break;
    }
    return error;
}

bool RegularFile::idOf(const std::string& path, Id& id) {
    struct stat st {};
    // stat follows symbolic links, as the open in read does, so both Ids are those of the link's
    // target.
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    return true;
}

RegularFile::Status RegularFile::read(const std::string& path, size_t limit, std::string& text,
                                      std::string& error, Id* id) {
    text.clear();
    error.clear();
    // Non-blocking so that opening a FIFO returns at once; fstat then refuses it.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Status::Missing;
        error = std::strerror(errno);
        return Status::Failed;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = std::strerror(errno);
        return Status::Failed;
    }
    if (S_ISDIR(st.st_mode)) return Status::Folder;
    if (!S_ISREG(st.st_mode)) return Status::NotRegular;
    // A size equal to the limit passes: with a limit of 10, 10 bytes are read and 11 refused.
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit)
        return Status::TooLarge;
    // Back to blocking reads: a regular file never blocks, and this keeps EAGAIN out.
    ::fcntl(file.fd, F_SETFL, O_RDONLY);

    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal came before any byte was read, so trying again loses nothing.
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            text.clear();
            return Status::Failed;
        }
        // The file may grow while it is read; the limit holds all the same.
        if (text.size() + static_cast<size_t>(n) > limit) {
            // Drops the part already read, so text is empty on every status but Ok.
            text.clear();
            return Status::TooLarge;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    if (id)
        *id = {static_cast<unsigned long long>(st.st_dev),
               static_cast<unsigned long long>(st.st_ino)};
    return Status::Ok;
}

}  // namespace engine
