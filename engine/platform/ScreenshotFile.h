#pragma once

#include <string>

#include "engine/assets/Image.h"

namespace engine {

// Writes a replay's screenshot as a PNG inside the folder the replay runs in. Scripts come
// with bug reports from strangers, so the name is not trusted: the folders on the way are
// opened one by one and none may be a symbolic link, the file itself is created afresh
// (never replacing or following anything there), and every write and the close are checked,
// so that a full disk is an error and not a cut-off picture.
class ScreenshotFile {
  public:
    // Empty on success; else why not, and nothing is left behind.
    static std::string write(const Image& picture, const std::string& relativePath);
    // Writes the picture as a new file `name` in `folder` (a folder the user chose, which
    // may be a link), never replacing anything: when the name is taken `exists` is set and
    // nothing is written.
    static std::string writeNewIn(const Image& picture, const std::string& folder,
                                  const std::string& name, bool& exists);
};

}  // namespace engine
