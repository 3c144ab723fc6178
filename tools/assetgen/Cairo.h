/*
 * Ties Cairo surfaces and contexts to unique_ptr, so each is released by its own destroy call on
 * every way out of a function.
 */
#pragma once

#include <cairo.h>

#include <memory>

// Owning handles for the two Cairo objects the generator makes.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// On failure Cairo returns an object in an error state, not null, so check its status rather than
// the pointer.
inline SurfacePtr makeSurface(cairo_format_t format, int width, int height) {
    return SurfacePtr(cairo_image_surface_create(format, width, height));
}
inline ContextPtr makeContext(cairo_surface_t* target) {
    return ContextPtr(cairo_create(target));
}
