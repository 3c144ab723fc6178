/*
 * Builds outlines, soft shadows, rimmed white glyphs and a shaded football on top of Cairo. The
 * outline helpers only add to the current path and the colour helpers only set the source, so the
 * caller decides when to fill or stroke. softShadow works at pixel level on a mask of its own and
 * needs an image surface as the target. Both glyph functions call it first and then paint rim and
 * white over it; the football maps flat patches onto a disc and clips them to it.
 */
#include "tools/assetgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/Cairo.h"

namespace paint {

namespace {

constexpr double kPi = 3.14159265358979323846;

double rad(double degrees) {
    return degrees * kPi / 180;
}

// Three box passes each way come close to a Gaussian; integers keep it exact everywhere.
void boxBlur(std::vector<int>& a, int w, int h, int radius) {
    if (radius <= 0) return;
    // The window is always odd, so it is centred on its pixel.
    int d = 2 * radius + 1;
    std::vector<int> line;
    // `at` returns a reference to element j of line i, which lets the same code blur rows and
    // columns.
    auto pass = [&](int count, int length, auto at) {
        line.assign(static_cast<size_t>(length), 0);
        for (int i = 0; i < count; ++i) {
            // Works from a copy, since the results overwrite pixels that later windows still have
            // to subtract.
            for (int j = 0; j < length; ++j) line[j] = at(i, j);
            // Pixels beyond the ends count as 0 while the divisor stays d, so the blur fades out
            // at the borders.
            int sum = 0;
            for (int j = -radius; j <= radius; ++j)
                if (j >= 0 && j < length) sum += line[j];
            for (int j = 0; j < length; ++j) {
                at(i, j) = (sum + d / 2) / d;
                int out = j - radius, in = j + radius + 1;
                if (out >= 0) sum -= line[out];
                if (in < length) sum += line[in];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(h, w, [&](int y, int x) -> int& { return a[static_cast<size_t>(y) * w + x]; });
        pass(w, h, [&](int x, int y) -> int& { return a[static_cast<size_t>(y) * w + x]; });
    }
}

}  // namespace

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corners overlap: for 10 x 4 with r = 3 it
    // drops to 2.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // The straight sides come from cairo_arc itself, which connects each arc to the end of the one
    // before.
    cairo_arc(cr, x + w - r, y + r, r, rad(-90), 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, rad(90));
    cairo_arc(cr, x + r, y + h - r, r, rad(90), rad(180));
    cairo_arc(cr, x + r, y + r, r, rad(180), rad(270));
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, double cx, double cy, double r, int corners, double angle) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < corners; ++i) {
        double a = rad(angle + 360.0 * i / corners);
        // Sine for x and minus cosine for y put angle 0 at the top and run clockwise with y down.
        cairo_line_to(cr, cx + r * std::sin(a), cy - r * std::cos(a));
    }
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    // Even steps are tips and odd ones notches; five points give ten corners, 36 degrees apart,
    // starting with a tip at the top.
    for (int i = 0; i < 2 * points; ++i) {
        double a = rad(180.0 * i / points);
        double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::sin(a), cy - r * std::cos(a));
    }
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this one can go at once.
    cairo_pattern_destroy(p);
}

void softShadow(cairo_t* cr, const Shape& shape, double dx, double dy, double blur, Rgb color,
                double alpha, double strokeWidth) {
    cairo_surface_t* target = cairo_get_target(cr);
    int w = cairo_image_surface_get_width(target);
    int h = cairo_image_surface_get_height(target);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Pixels per point, from the area factor of the matrix; it holds under rotation too.
    double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));

    SurfacePtr mask = makeSurface(CAIRO_FORMAT_A8, w, h);
    {
        ContextPtr c = makeContext(mask.get());
        // Using the caller's matrix on a mask of the target's size makes the two line up pixel for
        // pixel. The offset comes after it and so is in points.
        cairo_set_matrix(c.get(), &m);
        cairo_translate(c.get(), dx, dy);
        shape(c.get());
        cairo_set_source_rgba(c.get(), 0, 0, 0, 1);
        if (strokeWidth > 0) {
            cairo_set_line_width(c.get(), strokeWidth);
            cairo_set_line_cap(c.get(), CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(c.get(), CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(c.get());
        } else {
            cairo_fill(c.get());
        }
    }
    // The pixels are edited by hand from here on, so Cairo must finish drawing first and be told
    // of the change with mark_dirty afterwards. Rows are addressed by stride, which may be wider
    // than w.
    cairo_surface_flush(mask.get());
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    int stride = cairo_image_surface_get_stride(mask.get());
    std::vector<int> a(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[static_cast<size_t>(y) * w + x] = data[y * stride + x];
    // Half of `blur`, converted to pixels, is the radius of each box: blur 2 at scale 2 gives
    // radius 2.
    boxBlur(a, w, h, static_cast<int>(std::lround(blur * scale / 2)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data[y * stride + x] = static_cast<unsigned char>(a[static_cast<size_t>(y) * w + x]);
    cairo_surface_mark_dirty(mask.get());

    cairo_save(cr);
    // The mask is already in pixels; under the caller's matrix it would be scaled a second time.
    // The save and restore also keep the caller's colour.
    cairo_identity_matrix(cr);
    setColor(cr, color, alpha);
    cairo_mask_surface(cr, mask.get(), 0, 0);
    cairo_restore(cr);
}

void glyph(cairo_t* cr, const Shape& fillShape, double rim) {
    softShadow(cr, fillShape, 0, 1.5, 2, hex(0x000000), 0.35);
    fillShape(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke straddles the outline, so twice the rim is drawn and the white fill then hides the
    // inner half. The path has to be preserved for that fill.
    cairo_set_line_width(cr, 2 * rim);
    setColor(cr, hex(0x1b2a3a), 0.45);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
}

void strokedGlyph(cairo_t* cr, const Shape& path, double width) {
    auto stroke = [&](cairo_t* c) {
        path(c);
        cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    };
    softShadow(cr, path, 0, 1.5, 2, hex(0x000000), 0.35, width);
    stroke(cr);
    // Leaves 1.2 points of dark rim on each side of the white line, matching glyph's default rim.
    cairo_set_line_width(cr, width + 2.4);
    setColor(cr, hex(0x1b2a3a), 0.45);
    cairo_stroke(cr);
    // cairo_stroke cleared the path, so it is laid down again for the white pass.
    stroke(cr);
    cairo_set_line_width(cr, width);
    setColor(cr, hex(0xffffff));
    cairo_stroke(cr);
}

namespace {

// The ball's patches are laid out flat (unit = ball radius) and then wrapped onto the
// sphere seen from the front: arc distance rho maps to radius sin(rho * pi / 2).
struct BallMap {
    double cx, cy, r;
    void lineTo(cairo_t* cr, double fx, double fy) const {
        double rho = std::hypot(fx, fy);
        // Rescales the flat point along its own direction: rho 0.5 lands at 0.707 of the radius.
        // Anything at 1 or beyond is pinned to the rim, and the centre is handled apart to avoid
        // dividing by 0.
        double k = rho > 0 ? std::sin(std::min(rho, 1.0) * kPi / 2) / rho : 0;
        cairo_line_to(cr, cx + r * fx * k, cy + r * fy * k);
    }
    // A straight flat edge, bent by the map.
    void edge(cairo_t* cr, double x0, double y0, double x1, double y1) const {
        // Twelve short segments approximate the curve. On an empty path Cairo treats the first
        // lineTo as a move.
        for (int i = 0; i <= 12; ++i) {
            double t = i / 12.0;
            lineTo(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        }
    }
};

struct Pt {
    double x, y;
};

std::vector<Pt> pentagonCorners(double cx, double cy, double r, double angle) {
    std::vector<Pt> pts;
    for (int i = 0; i < 5; ++i) {
        double a = rad(angle + 72.0 * i);
        pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return pts;
}

}  // namespace

void football(cairo_t* cr, double cx, double cy, double r) {
    BallMap map{cx, cy, r};
    cairo_save(cr);
    // A leftover path would otherwise be filled and clipped along with the disc.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* body =
        cairo_pattern_create_radial(cx - 0.35 * r, cy - 0.4 * r, 0.05 * r, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(body, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(body, 0.6, 0.95, 0.95, 0.96);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.74, 0.76, 0.8);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    // Keeps patches, seams and gloss inside the ball until the restore.
    cairo_clip(cr);

    // Flat distances in ball radii. An outer patch's far corners lie about 1.01 from the centre,
    // so the map puts them on the rim.
    const double centre = 0.3, ring = 0.8, patch = 0.25;
    std::vector<Pt> inner = pentagonCorners(0, 0, centre, 0);
    std::vector<std::vector<Pt>> outer;
    for (int k = 0; k < 5; ++k) {
        double a = rad(72.0 * k);
        // A corner of each outer patch points back at the centre.
        outer.push_back(
            pentagonCorners(ring * std::sin(a), -ring * std::cos(a), patch, 72.0 * k + 180));
    }
    auto fillPatch = [&](const std::vector<Pt>& p) {
        cairo_new_sub_path(cr);
        for (int i = 0; i < 5; ++i)
            map.edge(cr, p[i].x, p[i].y, p[(i + 1) % 5].x, p[(i + 1) % 5].y);
        cairo_close_path(cr);
    };
    cairo_new_path(cr);
    fillPatch(inner);
    for (const auto& p : outer) fillPatch(p);
    setColor(cr, hex(0x1d1f24));
    cairo_fill(cr);

    // Seams: centre corner to the patch in front of it, and each patch to its neighbour.
    cairo_set_line_width(cr, 0.05 * r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0x4a4d55));
    for (int k = 0; k < 5; ++k) {
        cairo_new_path(cr);
        // Corner 0 of outer patch k faces corner k of the central one, so this seam runs straight
        // outwards, from 0.3 to 0.8 - 0.25 = 0.55.
        map.edge(cr, inner[k].x, inner[k].y, outer[k][0].x, outer[k][0].y);
        cairo_stroke(cr);
        // Corners are numbered clockwise from the inward one, so corner 4 of a patch faces corner
        // 1 of the next; % 5 closes the ring.
        const Pt& a = outer[k][4];
        const Pt& b = outer[(k + 1) % 5][1];
        cairo_new_path(cr);
        map.edge(cr, a.x, a.y, b.x, b.y);
        cairo_stroke(cr);
        for (int side : {2, 3}) {
            const Pt& c = outer[k][side];
            cairo_new_path(cr);
            map.edge(cr, c.x, c.y, c.x * 1.6, c.y * 1.6);
            cairo_stroke(cr);
        }
    }

    // A glossy highlight on top.
    cairo_new_path(cr);
    cairo_arc(cr, cx - 0.3 * r, cy - 0.38 * r, 0.42 * r, 0, 2 * kPi);
    cairo_pattern_t* gloss = cairo_pattern_create_radial(cx - 0.3 * r, cy - 0.38 * r, 0,
                                                         cx - 0.3 * r, cy - 0.38 * r, 0.42 * r);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
    // Reaches full transparency at the circle's own radius, so the highlight shows no edge.
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);

    cairo_new_path(cr);
    // Drawn after the clip is lifted. The line spans 0.935 r to 1.005 r and so covers the disc's
    // clipped edge.
    cairo_arc(cr, cx, cy, r - 0.03 * r, 0, 2 * kPi);
    cairo_set_line_width(cr, 0.07 * r);
    setColor(cr, hex(0x2a2d33));
    cairo_stroke(cr);
}

}  // namespace paint
