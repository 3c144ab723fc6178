#include <cmath>

#include "tools/assetgen/FrameRecipe.h"
#include "tools/assetgen/Paint.h"

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The match's score board. Its labels sit at (53, 100) (black best score), (53, 53) (white
// score) and (53, 20) (white caption), counted from the bottom: a light strip on top of a
// dark body.
void drawScoreBoard(cairo_t* cr) {
    auto body = [](cairo_t* c) { roundedRect(c, 3, 3, 100, 115, 14); };
    softShadow(cr, body, 0, 2, 3, hex(0x000000), 0.45);
    body(cr);
    verticalGradient(cr, 3, hex(0x1f6b3a), 118, hex(0x0b3a1e), 0.92);
    cairo_fill(cr);

    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, 106, 39);
    verticalGradient(cr, 3, hex(0xffffff), 39, hex(0xe2e6df));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 39, 106, 2);
    setColor(cr, hex(0xf5c542));
    cairo_fill(cr);
    // Faint goal-net squares behind the score.
    cairo_set_line_width(cr, 0.8);
    setColor(cr, hex(0xffffff), 0.07);
    for (double x = 8; x < 106; x += 10) {
        cairo_move_to(cr, x, 41);
        cairo_line_to(cr, x, 122);
    }
    for (double y = 50; y < 122; y += 10) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 106, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);

    body(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, hex(0xffffff), 0.95);
    cairo_stroke(cr);
}

// The result's round board: black score at the centre, grey caption 50 below it. It is
// 180 across, so that its rim, 90 from its centre at y 450, clears the retry button below
// (its top at y 360) and the new-record line above (from about y 550). Drawn on a grid of
// 220 and scaled down.
constexpr int kCircleSize = 180;
void drawScoreCircle(cairo_t* cr) {
    cairo_scale(cr, kCircleSize / 220.0, kCircleSize / 220.0);
    const double cx = 110, cy = 109;
    softShadow(
        cr, [=](cairo_t* c) { cairo_arc(c, cx, cy, 104, 0, 2 * kPi); }, 0, 2.5, 4, hex(0x000000),
        0.45);
    cairo_arc(cr, cx, cy, 104, 0, 2 * kPi);
    verticalGradient(cr, cy - 104, hex(0x3fa34d), cy + 104, hex(0x14532a));
    cairo_fill(cr);

    cairo_arc(cr, cx, cy, 91, 0, 2 * kPi);
    cairo_pattern_t* face = cairo_pattern_create_radial(cx - 25, cy - 35, 10, cx, cy, 91);
    cairo_pattern_add_color_stop_rgb(face, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(face, 0.8, 0.96, 0.97, 0.96);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.86, 0.89, 0.87);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);

    // A ring of faint football patches round the edge, open at the bottom for the caption.
    for (int i = 0; i < 12; ++i) {
        if (i >= 5 && i <= 7) continue;
        double a = i * kPi / 6;
        polygon(cr, cx + 76 * std::sin(a), cy - 76 * std::cos(a), 9, 5, i * 30.0);
        setColor(cr, hex(0x1d1f24), 0.1);
        cairo_fill(cr);
    }

    cairo_arc(cr, cx, cy, 91, 0, 2 * kPi);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xf5c542));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 103, 0, 2 * kPi);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, hex(0xffffff), 0.95);
    cairo_stroke(cr);
}

}  // namespace

void addBoardArt(std::vector<FrameRecipe>& book) {
    book.push_back({"score_board.png", 106, 122, drawScoreBoard});
    book.push_back({"score_board_circle.png", kCircleSize, kCircleSize, drawScoreCircle});
}
