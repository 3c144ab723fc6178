#pragma once

#include <cairo.h>

#include <cstdint>

#include "engine/assets/Image.h"

// A raw twin's last step of drawing a text: Cairo's A8 coverage into the white, straight-alpha
// RGBA picture a texture takes.
inline void widenCoverage(cairo_surface_t* surface, engine::Image& image, int w, int h) {
    if (image.width != w || image.height != h) image = engine::Image(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = data[y * stride + x];
        }
}
