/*
 * Wraps a Cairo surface's pixels in an SDL surface and has SDL_image encode them.
 */
#include "tools/assetgen/JpegWriter.h"

#include <SDL.h>
#include <SDL_image.h>

bool JpegWriter::write(cairo_surface_t* surface, const std::string& path, int quality,
                       std::string& error) {
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    // Cairo's RGB24 is a native-endian 0x00RRGGBB word per pixel: SDL's RGB888.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), 32, cairo_image_surface_get_stride(surface),
        SDL_PIXELFORMAT_RGB888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_JPG);
    bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    if (!ok) error = IMG_GetError();
    // Frees only the wrapper: the pixels still belong to the Cairo surface, which must outlive it.
    SDL_FreeSurface(s);
    return ok;
}
