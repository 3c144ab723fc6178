#pragma once

#include <functional>
#include <string>

namespace engine {

// The user's pictures folder as `xdg-user-dir PICTURES` names it: XDG_PICTURES_DIR in
// `$XDG_CONFIG_HOME/user-dirs.dirs` (else `~/.config/user-dirs.dirs`), a quoted absolute
// path or one starting with `$HOME/`; without one, `~/Pictures`. Empty when there is no
// home to start from. `readFile` gives a file's text, empty when it cannot.
std::string picturesFolder(const std::function<const char*(const char*)>& getEnv,
                           const std::function<std::string(const std::string&)>& readFile);
std::string picturesFolder();

}  // namespace engine
