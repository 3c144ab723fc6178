/*
 * Draws the icon in layers on a transparent surface: a green rounded square with a pale border, a
 * faint band, then the football.
 */
#include "tools/assetgen/WindowIconArt.h"

#include "tools/assetgen/Paint.h"

using namespace paint;

SurfacePtr WindowIconArt::render() {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
    cairo_t* cr = cairo_create(surface.get());
    roundedRect(cr, 4, 4, kSize - 8, kSize - 8, 26);
    verticalGradient(cr, 4, hex(0x5fbf4a), kSize - 4, hex(0x2f7d2a));
    // Keeps the outline so that the border can be stroked along it.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, hex(0xffffff), 0.9);
    cairo_stroke(cr);
    // A mown stripe across the middle, as on the pitch.
    cairo_save(cr);
    roundedRect(cr, 4, 4, kSize - 8, kSize - 8, 26);
    // Confines the band, which spans the full width, to the rounded patch.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, kSize * 0.38, kSize, kSize * 0.24);
    setColor(cr, hex(0xffffff), 0.08);
    cairo_fill(cr);
    cairo_restore(cr);
    football(cr, kSize / 2.0, kSize / 2.0, 40);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}
