#pragma once

#include <memory>
#include <string>

namespace engine {

// Makes one process the only writer of a data folder: an advisory lock (flock) on a lock
// file in it, held while the object lives and let go by the system however the process
// ends. The lock file is opened as a regular file only, never through a link; it stays in
// the folder after the run, since removing it would race with the next owner.
//
// A lock belongs to its open file, not to the process: a second FolderLock on the same file
// in the same process is refused too, so one process holds it in one place (the store).
class FolderLock {
  public:
    enum class Status {
        Held,    // this process owns the folder
        InUse,   // another holder has it
        Failed,  // no lock could be taken (no folder, no permission, not a regular file)
    };

    // Tries once, without waiting. `why` says what went wrong when not Held.
    static std::unique_ptr<FolderLock> acquire(const std::string& lockPath, Status& status,
                                               std::string& why);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
