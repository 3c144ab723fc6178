#pragma once

#include <string>

namespace engine {

// Keeps what a run writes (the trace, the recording) off the files the data folder keeps
// for the settings store: written there, a trace would become the settings file, its lock
// or one of its copies. A path is judged by where writing it would land: relative paths,
// `..`, links (to any depth, dangling ones included) and hard links are all seen through.
class DataFolderFiles {
  public:
    // Empty when writing `path` reaches none of the store's files in `folder` (whose store
    // file is named `storeName`); else why it is refused, naming `option`.
    static std::string refusal(const std::string& option, const std::string& path,
                               const std::string& folder, const std::string& storeName);
};

}  // namespace engine
