#pragma once

#include <string>

namespace engine {

// The folder the game's assets are read from: QZ_ASSET_DIR in the environment when set and
// not empty (a damaged or trimmed copy, without a rebuild), else the one the build knows.
std::string assetFolder();

}  // namespace engine
