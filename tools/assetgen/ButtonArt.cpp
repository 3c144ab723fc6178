/*
 * Draws the game's button frames in points, from the top left corner, on a context the atlas
 * builder has already scaled. Each draw function lays down a coloured plate through roundPlate or
 * rectPlate, both of which end in plate(), and those with a symbol put it on top afterwards. The
 * order matters, since later painting covers earlier painting. addButtonArt at the end ties each
 * function to its frame name and size.
 */
#include <cmath>

#include "tools/assetgen/FrameRecipe.h"
#include "tools/assetgen/Paint.h"

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The two ends of a plate's vertical gradient.
struct Look {
    Rgb top, bottom;
};
constexpr Look kBlue{hex(0x3b9cf5), hex(0x1157b5)};
constexpr Look kRed{hex(0xf0584a), hex(0xb71c1c)};
constexpr Look kGreen{hex(0x5cc462), hex(0x2a7d32)};
constexpr Look kGold{hex(0xffc53d), hex(0xd98a00)};
constexpr Look kSlate{hex(0x8aa0ad), hex(0x4a5e6b)};
constexpr Look kOrange{hex(0xff9a3c), hex(0xd7560c)};
constexpr Look kPurple{hex(0xb456d6), hex(0x6c1f99)};

// The raised plate every button stands on: shadow, gradient, white rim, gloss.
void plate(cairo_t* cr, const Shape& shape, double top, double bottom, Look look) {
    // The shape is traced afresh for the shadow, the face and the gloss clip, because stroking and
    // clipping use up the path. A shape should therefore only add to the path and give the same
    // outline each time.
    softShadow(cr, shape, 0, 2, 2.5, hex(0x000000), 0.45);
    shape(cr);
    verticalGradient(cr, top, look.top, bottom, look.bottom);
    // Keeps the path for the rim. The 2.5 wide stroke is centred on the outline, so half of it
    // falls outside: a plate of radius 28 reaches 29.25.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, hex(0xffffff), 0.95);
    cairo_stroke(cr);

    // A clip can only be narrowed, so save and restore are what remove it again; otherwise it
    // would also cut whatever is drawn after the plate.
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // The gloss covers the upper 48 percent: on a plate from y 3 to 65 it ends at 32.76.
    double mid = top + (bottom - top) * 0.48;
    // The width of 1000 only has to exceed the widest plate, as the clip trims the rest.
    cairo_rectangle(cr, 0, top, 1000, mid - top);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, mid);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.06);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void roundPlate(cairo_t* cr, double cx, double cy, double r, Look look) {
    plate(
        cr, [=](cairo_t* c) { cairo_arc(c, cx, cy, r, 0, 2 * kPi); }, cy - r, cy + r, look);
}

void rectPlate(cairo_t* cr, double x, double y, double w, double h, double r, Look look) {
    plate(
        cr, [=](cairo_t* c) { roundedRect(c, x, y, w, h, r); }, y, y + h, look);
}

// The faint socket the more-games button's game pad sits in.
void iconWell(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setColor(cr, hex(0x06204a), 0.2);
    cairo_fill(cr);
    // Shifted 0.8 down, the light ring lies just inside the dark disc at the top and just outside
    // it at the bottom, which makes the disc look sunken.
    cairo_arc(cr, cx, cy + 0.8, r, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, hex(0xffffff), 0.25);
    cairo_stroke(cr);
}

// A game pad centred at (cx, cy), about 34 wide.
void gamepad(cairo_t* cr, double cx, double cy, double s) {
    glyph(cr, [=](cairo_t* c) {
        // Under the even-odd rule a point inside both the outline and a button circle is enclosed
        // twice, so it stays unpainted whichever way the paths run.
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_new_sub_path(c);
        cairo_move_to(c, cx - 9 * s, cy - 8 * s);
        cairo_line_to(c, cx + 9 * s, cy - 8 * s);
        cairo_curve_to(c, cx + 17 * s, cy - 8 * s, cx + 19 * s, cy + 3 * s, cx + 17 * s,
                       cy + 9 * s);
        cairo_curve_to(c, cx + 15 * s, cy + 13 * s, cx + 11 * s, cy + 11 * s, cx + 7 * s,
                       cy + 5 * s);
        cairo_line_to(c, cx - 7 * s, cy + 5 * s);
        cairo_curve_to(c, cx - 11 * s, cy + 11 * s, cx - 15 * s, cy + 13 * s, cx - 17 * s,
                       cy + 9 * s);
        cairo_curve_to(c, cx - 19 * s, cy + 3 * s, cx - 17 * s, cy - 8 * s, cx - 9 * s, cy - 8 * s);
        cairo_close_path(c);
        // The cross and two buttons are holes.
        cairo_rectangle(c, cx - 12.5 * s, cy - 2.5 * s, 7 * s, 2.6 * s);
        cairo_rectangle(c, cx - 10.3 * s, cy - 4.7 * s, 2.6 * s, 7 * s);
        // Without a new sub-path, cairo_arc would draw a line from the current point to the start
        // of the circle.
        cairo_new_sub_path(c);
        cairo_arc(c, cx + 8 * s, cy - 3.2 * s, 1.7 * s, 0, 2 * kPi);
        cairo_new_sub_path(c);
        cairo_arc(c, cx + 11.5 * s, cy + 0.3 * s, 1.7 * s, 0, 2 * kPi);
    });
    // The fill rule is context state, so it goes back to Cairo's default for whatever is filled
    // next.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void plus(cairo_t* cr, double cx, double cy, double arm) {
    strokedGlyph(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, cx - arm, cy);
            cairo_line_to(c, cx + arm, cy);
            cairo_move_to(c, cx, cy - arm);
            cairo_line_to(c, cx, cy + arm);
        },
        4.5);
}

void drawSmall(cairo_t* cr) {
    // The plate spans y 3 to 65 in a frame 70 high, leaving 5 below against 3 above, because the
    // shadow is offset by 2. The round plates keep the same margins: 31 - 28 is 3, and 31 + 28
    // leaves 5 of 64.
    rectPlate(cr, 4, 3, 62, 62, 16, kBlue);
}

// Room for an icon at (40, 40), which brings its own socket, and up to x 246 for the
// right-aligned caption.
void drawBig(cairo_t* cr) {
    rectPlate(cr, 3, 4, 274, 71, 24, kBlue);
}

void drawNormal(cairo_t* cr) {
    rectPlate(cr, 4, 4, 142, 71, 22, kBlue);
}

void drawClose(cairo_t* cr) {
    roundPlate(cr, 30, 29, 26, kRed);
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            // Both diagonals cross at (30, 29), the plate's centre, so the two have to move
            // together.
            cairo_move_to(c, 21.5, 20.5);
            cairo_line_to(c, 38.5, 37.5);
            cairo_move_to(c, 38.5, 20.5);
            cairo_line_to(c, 21.5, 37.5);
        },
        5);
}

void drawBoard(cairo_t* cr) {
    roundPlate(cr, 32, 31, 28, kGreen);
    glyph(cr, [](cairo_t* c) {
        // The three bars share a base line at y 42: 27 + 15, 18 + 24 and 23 + 19.
        roundedRect(c, 16, 27, 9, 15, 1.5);
        roundedRect(c, 27.5, 18, 9, 24, 1.5);
        roundedRect(c, 39, 23, 9, 19, 1.5);
    });
}

void drawAchievements(cairo_t* cr) {
    roundPlate(cr, 32, 31, 28, kGold);
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            // The handles are half circles bulging outwards from x 21 and x 43, the cup's upper
            // corners. The cup is painted after them and covers their inner ends.
            cairo_arc(c, 21, 24, 4.5, kPi / 2, 3 * kPi / 2);
            cairo_new_sub_path(c);
            cairo_arc(c, 43, 24, 4.5, -kPi / 2, kPi / 2);
        },
        2.6);
    glyph(cr, [](cairo_t* c) {
        // The cup mirrors itself about x 32, so matching points add up to 64, such as 21 and 43 or
        // 30 and 34. A change on one side needs its twin on the other.
        cairo_move_to(c, 21, 17);
        cairo_line_to(c, 43, 17);
        cairo_curve_to(c, 43, 30, 38, 34, 34, 35);
        cairo_line_to(c, 34, 40);
        cairo_line_to(c, 39, 42);
        cairo_line_to(c, 39, 45);
        cairo_line_to(c, 25, 45);
        cairo_line_to(c, 25, 42);
        cairo_line_to(c, 30, 40);
        cairo_line_to(c, 30, 35);
        cairo_curve_to(c, 26, 34, 21, 30, 21, 17);
        cairo_close_path(c);
    });
}

// Sign in: an arrow going into a door frame; sign out: one coming out of it.
void signArrow(cairo_t* cr, bool in) {
    strokedGlyph(
        cr,
        [in](cairo_t* c) {
            double door = in ? 40 : 24;
            // The side says which way the frame opens. Going in, the post is at 40 and its ends
            // point left to 34, towards the arrow; coming out, the post is at 24 and its ends
            // point right to 30. The arrow itself points right in both cases.
            double side = in ? 1 : -1;
            cairo_move_to(c, door - 6 * side, 18);
            cairo_line_to(c, door, 18);
            cairo_line_to(c, door, 44);
            cairo_line_to(c, door - 6 * side, 44);
            double from = in ? 16 : 28, to = in ? 33 : 46;
            cairo_move_to(c, from, 31);
            cairo_line_to(c, to, 31);
            cairo_move_to(c, to - 6, 25);
            cairo_line_to(c, to, 31);
            cairo_line_to(c, to - 6, 37);
        },
        3.6);
}

void drawSignIn(cairo_t* cr) {
    roundPlate(cr, 32, 31, 28, kOrange);
    signArrow(cr, true);
}

void drawSignOut(cairo_t* cr) {
    roundPlate(cr, 32, 31, 28, kSlate);
    signArrow(cr, false);
}

void drawShare(cairo_t* cr) {
    roundPlate(cr, 32, 31, 28, kBlue);
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            // The line's corners are the centres of the dots below, which are painted later and
            // cover its ends.
            cairo_move_to(c, 39, 21);
            cairo_line_to(c, 24, 31);
            cairo_line_to(c, 39, 41);
        },
        3);
    glyph(cr, [](cairo_t* c) {
        // The first element has to name std::pair, because the bare braces after it give the
        // compiler no type to deduce.
        for (auto [x, y] : {std::pair{39.0, 21.0}, {24.0, 31.0}, {39.0, 41.0}}) {
            cairo_new_sub_path(c);
            cairo_arc(c, x, y, 5.2, 0, 2 * kPi);
        }
    });
}

void drawMoreGamesSmall(cairo_t* cr) {
    rectPlate(cr, 4, 3, 112, 58, 20, kPurple);
    // At scale 1.15 the pad ends near x 70, clear of the plus, whose arm begins at 82.
    gamepad(cr, 50, 32, 1.15);
    plus(cr, 89, 31, 7);
}

// Four tiles: "a shelf of games".
void tiles(cairo_t* cr, double x, double y, double size) {
    glyph(cr, [=](cairo_t* c) {
        // With size 32 a tile is 14.08 wide and the gap 3.84, so the second column starts 17.92
        // after the first.
        double t = size * 0.44, g = size - 2 * t;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) roundedRect(c, x + i * (t + g), y + j * (t + g), t, t, 2.5);
    });
}

void drawMoreGamesBig(cairo_t* cr) {
    rectPlate(cr, 3, 4, 290, 71, 24, kPurple);
    // The well and the plus sit at y 39.5, the plate's middle (4 + 71 / 2). From left to right
    // come the pad, the tiles from 130 to 162, the plus from 184 to 200 and the arrowheads from
    // 236 to 261.
    iconWell(cr, 40, 39.5, 27);
    gamepad(cr, 40, 40, 0.95);
    tiles(cr, 130, 23, 32);
    plus(cr, 192, 39.5, 8);
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            for (double x : {236.0, 252.0}) {
                cairo_move_to(c, x, 29);
                cairo_line_to(c, x + 9, 39.5);
                cairo_line_to(c, x, 50);
            }
        },
        4);
}

}  // namespace

void addButtonArt(std::vector<FrameRecipe>& book) {
    // Sizes are in points and bound the drawing surface, so art beyond them is cut off. Names have
    // to be unique over the whole book, or AtlasBuilder::build refuses it.
    book.push_back({"btn_small.png", 70, 70, drawSmall});
    book.push_back({"btn_big.png", 280, 80, drawBig});
    book.push_back({"btn_normal.png", 150, 80, drawNormal});
    book.push_back({"btn_close.png", 60, 60, drawClose});
    book.push_back({"btn_board.png", 64, 64, drawBoard});
    book.push_back({"btn_achive.png", 64, 64, drawAchievements});
    book.push_back({"btn_in.png", 64, 64, drawSignIn});
    book.push_back({"btn_out.png", 64, 64, drawSignOut});
    book.push_back({"btn_share.png", 64, 64, drawShare});
    book.push_back({"btn_moregame_s.png", 120, 64, drawMoreGamesSmall});
    book.push_back({"btn_moregame_b.png", 296, 80, drawMoreGamesBig});
}
