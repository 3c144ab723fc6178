#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Replaces a whole file so that a crash or a full disk at any moment leaves either the old
// content or the new one, never a mix or nothing. The new content goes to a temporary file
// of a fresh name beside the target (created exclusively, never through a link, mode 0600),
// is synced, and is renamed over the target; the folder is synced after. Whatever else sits
// in the folder (a link or a FIFO under any name) is neither followed nor opened.
//
// The folder should have one writer (see FolderLock): two processes replacing one file each
// write whole files, but the later rename wins whatever it held.
class AtomicFile {
  public:
    // Empty on success, else why not; the target is then as it was. `beforeRename`, when
    // given, runs once the new content is synced, just before it replaces the old
    // (tests end the process there).
    static std::string replace(const std::string& path, std::string_view content,
                               const std::function<void()>& beforeRename = {});

    // Whether `name` is one of the temporary names `replace` uses for a file named `target`
    // (both bare names, no folder).
    static bool isTemporaryName(std::string_view name, std::string_view target);

    // Removes the temporary files that replaces of `path` cut short by a crash left beside
    // it. Only the folder's one writer may call it: another's may be under way.
    static void removeLeftovers(const std::string& path);
};

}  // namespace engine
