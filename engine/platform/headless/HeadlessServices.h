#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Renderer.h"
#include "engine/director/Engine.h"
#include "engine/text/TextRasteriser.h"

namespace engine {

// The headless backend's services: a software renderer of width × height pixels over the
// 480 × 800 design area, Pango text, no audio device. (The services own a renderer and a
// rasteriser, so this header makes both complete for whoever holds the result.)
EngineServices makeHeadlessServices(std::string assetDir, std::string storePath, uint64_t seed,
                                    int width = 480, int height = 800);

}  // namespace engine
