#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Reads a whole file that comes from outside (a settings file, a replay script, an asset) without
// trusting it: only a regular file is read, and only up to a limit, so that a FIFO, a
// device or a huge sparse file is refused at once instead of hanging or exhausting memory.
class RegularFile {
  public:
    enum class Status {
        Ok,
        Missing,     // no such file (or a folder on the way is missing)
        Folder,      // the path names a folder
        NotRegular,  // a FIFO, a device, a socket
        TooLarge,    // larger than the limit
        Failed,      // open or read failed; `error` says why
    };

    // Which file was read (device and inode), to tell later whether a path still names it.
    struct Id {
        unsigned long long device = 0, inode = 0;
        bool operator==(const Id&) const = default;
    };

    // Reads the file at `path` into `text` (replacing it). On Failed, `error` holds the
    // system's reason; on the others it is left empty. `id`, when given, is set on Ok.
    static Status read(const std::string& path, size_t limit, std::string& text, std::string& error,
                       Id* id = nullptr);
    // What is wrong, in a few words for a message ("not a regular file (a pipe or a
    // device)"); empty for Ok. `limit` and `error` as given to and returned by `read`.
    static std::string describe(Status status, size_t limit, const std::string& error);
    // The Id of what `path` names now; false when it names nothing.
    static bool idOf(const std::string& path, Id& id);
};

}  // namespace engine
