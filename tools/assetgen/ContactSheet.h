#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/AtlasBuilder.h"

// One picture of every frame (cut from the packed sheet, so it shows what the game gets)
// and the splash, each labelled, on a checkerboard that shows the transparency.
class ContactSheet {
  public:
    static bool write(const AtlasBuilder::Atlas& atlas, cairo_surface_t* splash,
                      const std::string& path, std::string& error);
};
