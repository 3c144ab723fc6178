#pragma once

#include "tools/assetgen/Cairo.h"

// The splash picture: the game's name over a stadium at night, 480 x 800 pixels.
class SplashArt {
  public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 800;
    static SurfacePtr render();
};
