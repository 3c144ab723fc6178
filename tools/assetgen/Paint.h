#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

// Drawing helpers shared by every picture. Coordinates are design points, y down, in the
// picture's own frame; the caller's context already maps points to pixels.
namespace paint {

struct Rgb {
    double r, g, b;
};
// 0xRRGGBB.
constexpr Rgb hex(uint32_t v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

void setColor(cairo_t* cr, Rgb c, double alpha = 1);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A regular polygon or star outline; angle of the first corner in degrees, 0 = up.
void polygon(cairo_t* cr, double cx, double cy, double r, int corners, double angle);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points);
void verticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, double alpha = 1);

// Adds a shape's outline to a fresh path.
using Shape = std::function<void(cairo_t*)>;

// A blurred copy of `shape` in `color`, moved by (dx, dy) and blurred over about `blur`
// points: soft shadows and glows. Cairo has no blur of its own. With a `strokeWidth` the
// shape's outline casts the shadow instead of its area.
void softShadow(cairo_t* cr, const Shape& shape, double dx, double dy, double blur, Rgb color,
                double alpha, double strokeWidth = 0);

// White glyph with a thin dark rim and a soft shadow, so it reads on any button colour.
void glyph(cairo_t* cr, const Shape& fillShape, double rim = 1.2);
// The same for a stroked glyph (lines of `width`, round ends).
void strokedGlyph(cairo_t* cr, const Shape& path, double width);

// The black-and-white football: central pentagon, five seams, five patches at the rim.
void football(cairo_t* cr, double cx, double cy, double r);

}  // namespace paint
