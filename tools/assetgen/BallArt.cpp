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

}  // namespace

void addBallArt(std::vector<FrameRecipe>& book) {
    book.push_back({"ball.png", 32, 32, drawBall});
    book.push_back({"eff_ball.png", 40, 40, drawGlow});
    book.push_back({"icon_ball.png", 64, 64, drawIconBall});
}
