#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Renderer.h"
#include "engine/director/Engine.h"
#include "engine/text/TextRasteriser.h"

namespace engine {

// The headless backend's services: a software renderer of width × height pixels over the
// design area the application states, Pango text, no audio device. (The services own a
// renderer and a rasteriser, so this header makes both complete for whoever holds the result.)
EngineServices makeHeadlessServices(std::string assetDir, std::string storePath, uint64_t seed,
                                    int width, int height);

}  // namespace engine
