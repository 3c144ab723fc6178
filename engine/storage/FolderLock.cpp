/*
 * Opens or creates the lock file, checks what was opened, then tries for an exclusive flock on
 * that same descriptor, which the returned object keeps until its destructor closes it.
 */
#include "engine/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<FolderLock> FolderLock::acquire(const std::string& lockPath, Status& status,
                                                std::string& why) {
    // Failed is the default, so only the contended and successful paths set another status.
    status = Status::Failed;
    why.clear();
    // Non-blocking so that a FIFO planted at the name opens at once and is refused below.
    int fd = ::open(lockPath.c_str(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        why = errno == ELOOP ? std::string("a link, not a file") : std::strerror(errno);
        return nullptr;
    }
    // Owns the descriptor from here, so each early return below closes it; the object does not
    // mean the lock is held until flock succeeds.
    std::unique_ptr<FolderLock> lock(new FolderLock(fd));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return nullptr;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            status = Status::InUse;
            why = "locked by another game";
        } else {
            why = std::strerror(errno);
        }
        return nullptr;
    }
    status = Status::Held;
    return lock;
}

// Closing the descriptor is what gives up the flock.
FolderLock::~FolderLock() {
    ::close(fd_);
}

}  // namespace engine
