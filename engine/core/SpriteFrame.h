#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Renderer.h"

namespace engine {

// A rectangle of a texture: an atlas frame or a whole stand-alone image.
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    Rect rect;  // in texture pixels, origin top left
    Size size;  // in design points
};

}  // namespace engine
