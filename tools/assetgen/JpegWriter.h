#pragma once

#include <cairo.h>

#include <string>

// Saves an opaque Cairo image surface as a JPEG; false with a message in `error`.
class JpegWriter {
  public:
    static bool write(cairo_surface_t* surface, const std::string& path, int quality,
                      std::string& error);
};
