/*
 * Fills the services for a run without a window: frames are drawn into memory, the paths and the
 * seed are handed on unchanged, and fields not set here keep their defaults.
 */
#include "engine/platform/headless/HeadlessServices.h"

#include "engine/platform/headless/SoftwareRenderer.h"
#include "engine/text/PangoTextRasteriser.h"

namespace engine {

EngineServices makeHeadlessServices(std::string assetDir, std::string storePath, uint64_t seed,
                                    int width, int height) {
    EngineServices s;
    s.renderer = std::make_unique<SoftwareRenderer>(width, height);
    s.text = std::make_unique<PangoTextRasteriser>();
    s.assetDir = std::move(assetDir);
    s.storePath = std::move(storePath);
    s.audioDevice = false;
    s.seed = seed;
    return s;
}

}  // namespace engine
