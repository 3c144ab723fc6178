#pragma once

#include "tools/assetgen/Cairo.h"

// The desktop window's icon: the football on a rounded patch of pitch, 128 x 128 pixels.
class WindowIconArt {
  public:
    static constexpr int kSize = 128;
    static SurfacePtr render();
};
