/*
 * Draws the white button icons and the rating medal, and registers each as a frame recipe. Most
 * glyphs only lay down a path in absolute frame coordinates and hand it to glyph or strokedGlyph,
 * which add the shadow, rim and white. Those two run the path function more than once and on
 * different contexts, so it must only add outline and leave colours and painting to them. The
 * medal paints its own layers from back to front and uses glyph just for its star.
 */
#include <cmath>

#include "tools/assetgen/FrameRecipe.h"
#include "tools/assetgen/Paint.h"

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Icons are 48 x 48 white glyphs centred at (24, 24); buttons place them at their own centre
// or, on a big button, at (40, 40).
constexpr int kIcon = 48;

// The faint socket an icon of a blue button sits in, drawn with the icon rather than into
// the button, so that a big button without an icon (REVIEW) shows no empty disc.
void socket(cairo_t* cr) {
    // The dark disc sits 0.8 points higher than the pale ring below, so the ring shows most at the
    // lower edge. With half its line width the ring reaches 24.3 + 22.5 + 0.6 = 47.4, still inside
    // the 48-point frame.
    cairo_arc(cr, 24, 23.5, 22.5, 0, 2 * kPi);
    setColor(cr, hex(0x06204a), 0.2);
    cairo_fill(cr);
    cairo_arc(cr, 24, 24.3, 22.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, hex(0xffffff), 0.25);
    cairo_stroke(cr);
}

// Taking the glyph as a template argument makes each instance a plain function of the type
// FrameRecipe::draw accepts. The socket is painted first so that the glyph lies on top.
template <void (*Draw)(cairo_t*)>
void inSocket(cairo_t* cr) {
    socket(cr);
    Draw(cr);
}

// Path only, shared by the sound and sound-off icons; its right edge at x = 25 leaves room for the
// waves or the cross.
void speaker(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 9, 19);
    cairo_line_to(cr, 16, 19);
    cairo_line_to(cr, 25, 11);
    cairo_line_to(cr, 25, 37);
    cairo_line_to(cr, 16, 29);
    cairo_line_to(cr, 9, 29);
    cairo_close_path(cr);
}

void drawStart(cairo_t* cr) {
    glyph(cr, [](cairo_t* c) {
        cairo_move_to(c, 17, 11);
        cairo_line_to(c, 37, 24);
        cairo_line_to(c, 17, 37);
        cairo_close_path(c);
    });
}

void drawPause(cairo_t* cr) {
    glyph(cr, [](cairo_t* c) {
        roundedRect(c, 14, 11, 7.5, 26, 2.5);
        roundedRect(c, 26.5, 11, 7.5, 26, 2.5);
    });
}

void drawSound(cairo_t* cr) {
    glyph(cr, speaker);
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            // cairo_arc draws a line from the current point to its start, so without a new
            // sub-path before each arc the two waves would be joined.
            cairo_arc(c, 26, 24, 6.5, -kPi / 4, kPi / 4);
            cairo_new_sub_path(c);
            cairo_arc(c, 26, 24, 12.5, -kPi / 4, kPi / 4);
        },
        3);
}

void drawSoundOff(cairo_t* cr) {
    glyph(cr, speaker);
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 29.5, 17.5);
            cairo_line_to(c, 40.5, 30.5);
            cairo_move_to(c, 40.5, 17.5);
            cairo_line_to(c, 29.5, 30.5);
        },
        3.8);
}

void drawLanguage(cairo_t* cr) {
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, 24, 24, 14, 0, 2 * kPi);
            // Cairo transforms points as they are added, so the ellipse (half-width 0.45 * 14 =
            // 6.3) survives the restore. Stroking happens after it, with an unscaled pen, so the
            // line keeps an even thickness.
            cairo_save(c);
            cairo_translate(c, 24, 24);
            cairo_scale(c, 0.45, 1);
            cairo_new_sub_path(c);
            cairo_arc(c, 0, 0, 14, 0, 2 * kPi);
            cairo_restore(c);
            cairo_move_to(c, 24, 10);
            cairo_line_to(c, 24, 38);
            cairo_move_to(c, 10, 24);
            cairo_line_to(c, 38, 24);
            // At 7.5 points from the centre the circle is about 11.8 wide each side, so a line
            // from 13 to 35 stops just inside it.
            cairo_move_to(c, 13, 16.5);
            cairo_line_to(c, 35, 16.5);
            cairo_move_to(c, 13, 31.5);
            cairo_line_to(c, 35, 31.5);
        },
        2.4);
}

void drawExit(cairo_t* cr) {
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            // The door is left open on the right between y = 15 and 33, and the arrow passes
            // through that gap at y = 24.
            cairo_move_to(c, 26, 15);
            cairo_line_to(c, 26, 10);
            cairo_line_to(c, 10, 10);
            cairo_line_to(c, 10, 38);
            cairo_line_to(c, 26, 38);
            cairo_line_to(c, 26, 33);
            cairo_move_to(c, 18, 24);
            cairo_line_to(c, 39, 24);
            cairo_move_to(c, 32, 17);
            cairo_line_to(c, 39, 24);
            cairo_line_to(c, 32, 31);
        },
        3.6);
}

void drawClose(cairo_t* cr) {
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 14, 14);
            cairo_line_to(c, 34, 34);
            cairo_move_to(c, 34, 14);
            cairo_line_to(c, 14, 34);
        },
        6);
}

void drawOk(cairo_t* cr) {
    strokedGlyph(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 12, 25);
            cairo_line_to(c, 20.5, 33.5);
            cairo_line_to(c, 36, 15);
        },
        6);
}

// A gold medal with a star and two ribbon tails: "rate us".
void drawRateMark(cairo_t* cr) {
    // The tails and the medal are kept as path functions because each is needed twice, for the
    // shadow and for the colour.
    auto tails = [](cairo_t* c) {
        cairo_move_to(c, 21, 44);
        cairo_line_to(c, 31, 50);
        cairo_line_to(c, 24, 74);
        cairo_line_to(c, 19.5, 67);
        cairo_line_to(c, 12, 69);
        cairo_close_path(c);
        cairo_move_to(c, 43, 44);
        cairo_line_to(c, 33, 50);
        cairo_line_to(c, 40, 74);
        cairo_line_to(c, 44.5, 67);
        cairo_line_to(c, 52, 69);
        cairo_close_path(c);
    };
    auto medal = [](cairo_t* c) { cairo_arc(c, 32, 29, 25, 0, 2 * kPi); };
    // Both parts cast their shadow in one call before any colour goes down, so the medal throws
    // none onto the tails.
    softShadow(
        cr,
        [&](cairo_t* c) {
            tails(c);
            medal(c);
        },
        0, 1.5, 2.5, hex(0x000000), 0.4);
    tails(cr);
    verticalGradient(cr, 44, hex(0xe53935), 74, hex(0xa31515));
    cairo_fill(cr);

    medal(cr);
    // The inner circle is off-centre towards the upper left, which puts the brightest gold there.
    cairo_pattern_t* p = cairo_pattern_create_radial(26, 21, 2, 32, 29, 25);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(p, 0.7, 0.98, 0.74, 0.12);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.8, 0.52, 0.05);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_arc(cr, 32, 29, 20.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, hex(0xfff3c4), 0.9);
    cairo_stroke(cr);
    // Half the line width lies outside the radius: 24.4 + 0.6 = 25, exactly the medal's edge.
    cairo_arc(cr, 32, 29, 24.4, 0, 2 * kPi);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, hex(0x8a5a00), 0.8);
    cairo_stroke(cr);
    glyph(cr, [](cairo_t* c) { star(c, 32, 30.5, 15, 6.3, 5); });
}

}  // namespace

void addIconArt(std::vector<FrameRecipe>& book) {
    book.push_back({"icon_start.png", kIcon, kIcon, inSocket<drawStart>});
    book.push_back({"icon_pause.png", kIcon, kIcon, inSocket<drawPause>});
    book.push_back({"icon_sound.png", kIcon, kIcon, inSocket<drawSound>});
    book.push_back({"icon_sound_off.png", kIcon, kIcon, inSocket<drawSoundOff>});
    book.push_back({"icon_language.png", kIcon, kIcon, inSocket<drawLanguage>});
    book.push_back({"icon_exit.png", kIcon, kIcon, inSocket<drawExit>});
    // Close and OK are registered without the socket.
    book.push_back({"icon_close.png", kIcon, kIcon, drawClose});
    book.push_back({"icon_ok.png", kIcon, kIcon, drawOk});
    // The drawing uses fixed coordinates, so the size given here has to change together with them.
    book.push_back({"mark_rate(64x76).png", 64, 76, drawRateMark});
}
