#include <cmath>

#include "tools/assetgen/FrameRecipe.h"
#include "tools/assetgen/Paint.h"

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The ball frame is 32 x 32 with the ball, about 21 across, at its centre: the body has
// radius 10 and an item's glow sits at (16, 16).
void drawBall(cairo_t* cr) {
    softShadow(
        cr, [](cairo_t* c) { cairo_arc(c, 16, 16, 10.5, 0, 2 * kPi); }, 0.6, 1.2, 1.6,
        hex(0x000000), 0.45);
    football(cr, 16, 16, 10.5);
}

// A soft warm glow with a few rays, so that its slow turn behind an item shows.
void drawGlow(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(20, 20, 0, 20, 20, 20);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 0.93, 0.5, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.85, 0.3, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 20, 20, 20, 0, 2 * kPi);
    cairo_fill(cr);

    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4, w = 0.16;
        cairo_move_to(cr, 20, 20);
        cairo_line_to(cr, 20 + 19.5 * std::cos(a - w), 20 + 19.5 * std::sin(a - w));
        cairo_line_to(cr, 20 + 19.5 * std::cos(a + w), 20 + 19.5 * std::sin(a + w));
        cairo_close_path(cr);
    }
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The title's turning ball: no cast shadow, since it turns.
void drawIconBall(cairo_t* cr) {
    softShadow(
        cr, [](cairo_t* c) { cairo_arc(c, 32, 32, 29, 0, 2 * kPi); }, 0, 0, 3, hex(0x000000), 0.35);
    football(cr, 32, 32, 29);
}

// A ball item: the ball inside a gold ring, a green "+" on it; it turns, and ring and plus
// look the same at every angle.
void drawItemBall(cairo_t* cr) {
    cairo_arc(cr, 16, 16, 14, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.6);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 2, 0, 30);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1, 0.9, 0.45);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.85, 0.55, 0.05);
    cairo_set_source(cr, gold);
    cairo_stroke(cr);
    cairo_pattern_destroy(gold);
    football(cr, 16, 16, 10.5);
    cairo_arc(cr, 16, 16, 6.2, 0, 2 * kPi);
    setColor(cr, hex(0x2e9e3e));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, hex(0xffffff));
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 12.6, 16);
    cairo_line_to(cr, 19.4, 16);
    cairo_move_to(cr, 16, 12.6);
    cairo_line_to(cr, 16, 19.4);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A breaking block's chip: a bevelled white square with a soft edge, lit from above.
void drawChip(cairo_t* cr) {
    roundedRect(cr, 0.6, 0.6, 8.8, 8.8, 2);
    verticalGradient(cr, 0.6, hex(0xffffff), 9.4, hex(0xc9d3da));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.8);
    setColor(cr, hex(0x5b6770), 0.55);
    cairo_stroke(cr);
    roundedRect(cr, 2, 1.8, 4.2, 1.6, 0.8);
    setColor(cr, hex(0xffffff), 0.9);
    cairo_fill(cr);
}

// A spark off a gray block: a bright dot with a soft halo.
void drawSpark(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(1.5, 1.5, 0, 1.5, 1.5, 1.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 0.97, 0.85, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.6, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, 3, 3);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

void addBallArt(std::vector<FrameRecipe>& book) {
    book.push_back({"ball.png", 32, 32, drawBall});
    book.push_back({"eff_ball.png", 40, 40, drawGlow});
    book.push_back({"icon_ball.png", 64, 64, drawIconBall});
    book.push_back({"item_ball.png", 32, 32, drawItemBall});
    book.push_back({"eff_chip.png", 10, 10, drawChip});
    book.push_back({"eff_spark.png", 3, 3, drawSpark});
}
