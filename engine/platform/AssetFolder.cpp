/*
 * Looks up the asset folder anew on each call, environment before build setting.
 */
#include "engine/platform/AssetFolder.h"

#include <cstdlib>

namespace engine {

std::string assetFolder() {
    const char* chosen = std::getenv("QZ_ASSET_DIR");
    return chosen && *chosen ? std::string(chosen) : std::string(QZ_ASSET_DIR);
}

}  // namespace engine
