#include <cmath>

#include "tools/assetgen/FrameRecipe.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Prng.h"

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Blocks stand 80 apart across and 50 down, so each face leaves a small gap to the next and
// keeps its shadow inside its own 80 x 50 frame.
constexpr double kX = 2.5, kY = 2, kW = 75, kH = 43.5, kR = 8;

void body(cairo_t* cr) {
    roundedRect(cr, kX, kY, kW, kH, kR);
}

void shadow(cairo_t* cr) {
    softShadow(cr, body, 0, 1.6, 2.4, hex(0x000000), 0.45);
}

// The light bevel: a bright rim along the top, a darker one along the bottom.
void bevel(cairo_t* cr, double strength) {
    cairo_set_line_width(cr, 1.6);
    roundedRect(cr, kX + 1.2, kY + 1.2, kW - 2.4, kH - 2.4, kR - 1.2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kY, 0, kY + kH);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.95 * strength);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.22 * strength);
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    body(cr);
    cairo_set_line_width(cr, 1);
    setColor(cr, hex(0x000000), 0.28);
    cairo_stroke(cr);
}

// White and grey only: the game tints this face by the block's hit points.
void drawWhiteBlock(cairo_t* cr) {
    shadow(cr);
    body(cr);
    verticalGradient(cr, kY, hex(0xffffff), kY + kH, hex(0xd4d6d8));
    cairo_fill(cr);
    bevel(cr, 1);
}

void drawGrayBlock(cairo_t* cr) {
    shadow(cr);
    body(cr);
    verticalGradient(cr, kY, hex(0x9a9fa5), kY + kH, hex(0x63686e));
    cairo_fill(cr);

    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    // Speckles and two cracks make it read as stone; the seed keeps them where they are.
    Prng rng(0x5707e);
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(kX, kX + kW), y = rng.range(kY, kY + kH);
        double r = rng.range(0.5, 1.8);
        bool dark = rng.unit() < 0.6;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        setColor(cr, dark ? hex(0x3d4146) : hex(0xd8dce0), dark ? 0.35 : 0.3);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, hex(0x2f3236), 0.7);
    cairo_move_to(cr, 14, kY);
    cairo_line_to(cr, 19, 12);
    cairo_line_to(cr, 16, 19);
    cairo_line_to(cr, 24, 27);
    cairo_stroke(cr);
    cairo_move_to(cr, 77, 30);
    cairo_line_to(cr, 66, 33);
    cairo_line_to(cr, 61, 40);
    cairo_line_to(cr, 55, 42);
    cairo_stroke(cr);
    cairo_restore(cr);
    bevel(cr, 0.7);
}

// Amber goo with white netting over it, dripping at the bottom: it catches balls.
void drips(cairo_t* cr) {
    for (double x : {19.0, 42.0, 62.0}) {
        double len = x == 42.0 ? 4.2 : 3.2, r = x == 42.0 ? 2.3 : 1.9;
        double top = kY + kH - 1;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x - r - 1.5, top - 1);
        cairo_curve_to(cr, x - r, top, x - r, top + len - r, x - r, top + len - r);
        cairo_arc_negative(cr, x, top + len - r, r, kPi, 0);
        cairo_curve_to(cr, x + r, top + len - r, x + r, top, x + r + 1.5, top - 1);
        cairo_close_path(cr);
    }
}

void drawGlueBlock(cairo_t* cr) {
    auto goo = [](cairo_t* c) {
        body(c);
        drips(c);
    };
    softShadow(cr, goo, 0, 1.6, 2.4, hex(0x000000), 0.45);
    body(cr);
    verticalGradient(cr, kY, hex(0xf7c548), kY + kH, hex(0xcf8410));
    cairo_fill(cr);

    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.1);
    setColor(cr, hex(0xfff8e6), 0.8);
    const double step = 12;
    for (double d = -kH; d < kW + kH; d += step) {
        cairo_move_to(cr, kX + d, kY);
        cairo_line_to(cr, kX + d + kH, kY + kH);
        cairo_move_to(cr, kX + d + kH, kY);
        cairo_line_to(cr, kX + d, kY + kH);
    }
    cairo_stroke(cr);
    // Sticky knots where the strings cross.
    for (double d = -kH; d < kW + kH; d += step)
        for (double e = -kH; e < kW + kH; e += step) {
            double x = kX + (d + e + kH) / 2, y = kY + (e - d + kH) / 2;
            if (y < kY || y > kY + kH || x < kX || x > kX + kW) continue;
            cairo_arc(cr, x, y, 1.3, 0, 2 * kPi);
            setColor(cr, hex(0xfffdf4), 0.9);
            cairo_fill(cr);
        }
    // Wet gloss along the top.
    roundedRect(cr, kX + 5, kY + 2.5, kW - 10, 9, 4.5);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, kY + 2.5, 0, kY + 11.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    bevel(cr, 0.6);
    // The drips hang over the rim, so they go on last.
    drips(cr);
    setColor(cr, hex(0xcf8410));
    cairo_fill(cr);
    cairo_arc(cr, 42 - 0.8, kY + kH + 1.4, 0.7, 0, 2 * kPi);
    setColor(cr, hex(0xffffff), 0.6);
    cairo_fill(cr);
}

}  // namespace

void addBlockArt(std::vector<FrameRecipe>& book) {
    book.push_back({"block_w.png", 80, 50, drawWhiteBlock});
    book.push_back({"block_g.png", 80, 50, drawGrayBlock});
    book.push_back({"block_c.png", 80, 50, drawGlueBlock});
}
