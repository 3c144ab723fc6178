#include <cmath>

#include "tools/assetgen/FrameRecipe.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Prng.h"

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kW = 480, kH = 800;

// The game counts y up from the bottom of the 480 x 800 area; Cairo counts it down.
double up(double y) {
    return kH - y;
}

void grass(cairo_t* cr) {
    // Mown stripes, one every 50 points like the block rows.
    for (int i = 0; i < 16; ++i) {
        cairo_rectangle(cr, 0, i * 50, kW, 50);
        setColor(cr, i % 2 ? hex(0x5aa845) : hex(0x67b64f));
        cairo_fill(cr);
    }
    // Blades: a fine grain so the stripes do not look flat.
    Prng rng(0x9a55);
    cairo_set_line_width(cr, 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 5000; ++i) {
        double x = rng.range(0, kW), y = rng.range(0, kH);
        double len = rng.range(1.5, 3.5), lean = rng.range(-0.8, 0.8);
        bool light = rng.unit() < 0.5;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + lean, y - len);
        setColor(cr, light ? hex(0xb6e39a) : hex(0x2f6b22), 0.16);
        cairo_stroke(cr);
    }
    // Darker towards the edges, lighter in the middle of the field.
    cairo_pattern_t* v = cairo_pattern_create_radial(240, up(380), 120, 240, up(380), 560);
    cairo_pattern_add_color_stop_rgba(v, 0, 1, 1, 0.9, 0.06);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0.08, 0, 0.3);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

// Faint markings: touchlines, the goal line at the top wall, the penalty and goal areas, and
// the halfway line with the centre circle round the kick-off spot at (240, 141).
void fieldLines(cairo_t* cr) {
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xffffff), 0.33);
    cairo_new_path(cr);
    cairo_move_to(cr, 8, up(0));
    cairo_line_to(cr, 8, up(600));
    cairo_line_to(cr, 472, up(600));
    cairo_line_to(cr, 472, up(0));
    cairo_move_to(cr, 90, up(600));
    cairo_line_to(cr, 90, up(480));
    cairo_line_to(cr, 390, up(480));
    cairo_line_to(cr, 390, up(600));
    cairo_move_to(cr, 165, up(600));
    cairo_line_to(cr, 165, up(560));
    cairo_line_to(cr, 315, up(560));
    cairo_line_to(cr, 315, up(600));
    cairo_move_to(cr, 8, up(141));
    cairo_line_to(cr, 472, up(141));
    cairo_stroke(cr);
    // The penalty arc: the part of the circle round the spot outside the area.
    double a = std::acos(40.0 / 62);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 240, up(520), 62, kPi / 2 - a, kPi / 2 + a);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 240, up(141), 75, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 8, up(600), 14, 0, kPi / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 472, up(600), 14, kPi / 2, kPi);
    cairo_stroke(cr);
    for (double y : {520.0, 141.0}) {
        cairo_arc(cr, 240, up(y), 3.5, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void drawBackground(cairo_t* cr) {
    grass(cr);
    fieldLines(cr);
    // Beyond the goal line the turf falls into the shade of the stands.
    cairo_rectangle(cr, 0, 0, kW, up(600));
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, up(600));
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0.05, 0, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0.05, 0, 0.04);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The goal seen from the field, anchored at its bottom centre. At scale 0.8 the 288-point
// frame spans both post boxes (130-point mouth plus 50 each side) and its top reaches the
// back of the goal; the posts stand at the mouth's edges, x 62.5 and 225.5 here.
constexpr double kMouthL = 62.5, kMouthR = 225.5, kBar = 9, kTop = 8, kGround = 136;

void net(cairo_t* cr, double step) {
    cairo_set_line_width(cr, 1);
    setColor(cr, hex(0xffffff), 0.55);
    for (double x = 0; x <= 288; x += step) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 138);
    }
    for (double y = kTop + kBar; y <= 138; y += step) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 288, y);
    }
    cairo_stroke(cr);
}

void drawGoalpost(cairo_t* cr) {
    auto inside = [](cairo_t* c) {
        cairo_rectangle(c, kMouthL, kTop + kBar, kMouthR - kMouthL, kGround - kTop - kBar);
    };
    // The side netting falls from the crossbar's ends to the ground at the frame's edges.
    auto wings = [](cairo_t* c) {
        cairo_move_to(c, kMouthL - kBar, kTop + 3);
        cairo_line_to(c, 4, kGround);
        cairo_line_to(c, kMouthL - kBar, kGround);
        cairo_close_path(c);
        cairo_move_to(c, kMouthR + kBar, kTop + 3);
        cairo_line_to(c, 284, kGround);
        cairo_line_to(c, kMouthR + kBar, kGround);
        cairo_close_path(c);
    };
    inside(cr);
    setColor(cr, hex(0x0c2a10), 0.28);
    cairo_fill(cr);
    wings(cr);
    setColor(cr, hex(0x0c2a10), 0.18);
    cairo_fill(cr);

    cairo_save(cr);
    inside(cr);
    wings(cr);
    cairo_clip(cr);
    net(cr, 9);
    cairo_restore(cr);

    // Stanchions along the wings' outer edges.
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0xdfe4e8));
    cairo_move_to(cr, kMouthL - kBar, kTop + 3);
    cairo_line_to(cr, 5, kGround);
    cairo_line_to(cr, kMouthL - kBar, kGround);
    cairo_move_to(cr, kMouthR + kBar, kTop + 3);
    cairo_line_to(cr, 283, kGround);
    cairo_line_to(cr, kMouthR + kBar, kGround);
    cairo_stroke(cr);

    auto frame = [](cairo_t* c) {
        roundedRect(c, kMouthL - kBar, kTop, kBar, kGround - kTop, 3);
        roundedRect(c, kMouthR, kTop, kBar, kGround - kTop, 3);
        roundedRect(c, kMouthL - kBar, kTop, kMouthR - kMouthL + 2 * kBar, kBar, 3);
    };
    softShadow(cr, frame, 1.5, 2, 2, hex(0x000000), 0.45);
    frame(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kTop, 0, kGround);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.88, 0.9, 0.92);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Round posts: a grey side to each bar.
    setColor(cr, hex(0x8d979f), 0.6);
    cairo_rectangle(cr, kMouthL - 2.5, kTop + kBar, 2.5, kGround - kTop - kBar);
    cairo_rectangle(cr, kMouthR + kBar - 2.5, kTop + kBar, 2.5, kGround - kTop - kBar);
    cairo_rectangle(cr, kMouthL - kBar + 2, kTop + kBar - 2.5, kMouthR - kMouthL + 2 * kBar - 4,
                    2.5);
    cairo_fill(cr);
}

// The aim guide: a dotted line that fades with distance, drawn from its left end (the
// kick-off spot); the first dot clears the waiting ball.
void drawAimLine(cairo_t* cr) {
    for (int i = 0;; ++i) {
        double x = 18 + 14 * i;
        if (x > 296) break;
        double fade = 1 - 0.7 * (x - 18) / 278;
        double r = 3.4 - 1.2 * (x - 18) / 278;
        cairo_arc(cr, x, 6, r + 0.9, 0, 2 * kPi);
        setColor(cr, hex(0x123012), 0.45 * fade);
        cairo_fill(cr);
        cairo_arc(cr, x, 6, r, 0, 2 * kPi);
        setColor(cr, hex(0xffffff), fade);
        cairo_fill(cr);
    }
}

}  // namespace

void addPitchArt(std::vector<FrameRecipe>& book) {
    book.push_back({"bg.png", 480, 800, drawBackground});
    book.push_back({"goalpost.png", 288, 138, drawGoalpost});
    book.push_back({"line.png", 300, 12, drawAimLine});
}
