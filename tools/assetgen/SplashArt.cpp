/*
 * Paints a night stadium with cairo, back to front, onto one surface: sky, stands, pitch,
 * floodlights, title, then the ball on its shadow. Later layers cover earlier ones, so the order
 * of calls in render is part of the picture. The sky and the stands draw from one generator with a
 * fixed seed, which makes the scatter repeatable but ties the crowd to how many numbers the stars
 * used. Coordinates are written for the 480 x 800 canvas, with the horizon at y = 500.
 */
#include "tools/assetgen/SplashArt.h"

#include <cmath>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Prng.h"

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kW = SplashArt::kWidth, kH = SplashArt::kHeight;
constexpr double kHorizon = 500;  // where the pitch meets the stands

void sky(cairo_t* cr, Prng& rng) {
    cairo_rectangle(cr, 0, 0, kW, kHorizon);
    verticalGradient(cr, 0, hex(0x030817), kHorizon, hex(0x1a2f5e));
    cairo_fill(cr);
    // A star takes four numbers from rng: x, y, radius and opacity. Changing that, or the count of
    // 90, also moves the whole crowd, because stands goes on with the same generator.
    for (int i = 0; i < 90; ++i) {
        double x = rng.range(0, kW), y = rng.range(0, 330), r = rng.range(0.4, 1.2);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        setColor(cr, hex(0xffffff), rng.range(0.3, 0.9));
        cairo_fill(cr);
    }
}

// The stands: a dark bowl full of tiny lit faces and flags, under a roof edge.
void stands(cairo_t* cr, Prng& rng) {
    // Kept as a lambda because the outline is needed twice: cairo_fill consumes the path, so it
    // must be built again for the clip.
    auto bowl = [](cairo_t* c) {
        cairo_move_to(c, 0, 360);
        cairo_curve_to(c, 120, 395, 360, 395, kW, 360);
        cairo_line_to(c, kW, kHorizon);
        cairo_line_to(c, 0, kHorizon);
        cairo_close_path(c);
    };
    bowl(cr);
    verticalGradient(cr, 360, hex(0x0d1424), kHorizon, hex(0x27324a));
    cairo_fill(cr);

    // The clip keeps faces and tier lines from spilling above the curved rim. The save and restore
    // pair lifts it again before the boards and the roof edge are drawn.
    cairo_save(cr);
    bowl(cr);
    cairo_clip(cr);
    const Rgb shirts[] = {hex(0xffffff), hex(0xe53935), hex(0xfdd835),
                          hex(0x1e88e5), hex(0xf0c8a0), hex(0x43a047)};
    for (int i = 0; i < 1400; ++i) {
        double x = rng.range(0, kW), y = rng.range(365, kHorizon - 6);
        // Runs from 0 at the rim's ends to 1 at the horizon, so nearer spectators are larger and
        // more opaque. At y = 430 it is 0.5, giving a 1.7 pixel square at opacity 0.5.
        double depth = (y - 360) / (kHorizon - 360);
        cairo_rectangle(cr, x, y, 1 + 1.4 * depth, 1 + 1.4 * depth);
        setColor(cr, shirts[rng.next() % 6], 0.25 + 0.5 * depth);
        cairo_fill(cr);
    }
    // Tiers.
    cairo_set_line_width(cr, 1.5);
    setColor(cr, hex(0x000000), 0.35);
    // Gathers five lines, at y = 400, 424, 448, 472 and 496, into one path for a single stroke.
    for (double y = 400; y < kHorizon; y += 24) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kW, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);

    // Advertising boards along the touchline.
    cairo_rectangle(cr, 0, kHorizon - 10, kW, 10);
    verticalGradient(cr, kHorizon - 10, hex(0x1565c0), kHorizon, hex(0x0d3c80));
    cairo_fill(cr);
    for (double x = 8; x < kW; x += 60) {
        cairo_rectangle(cr, x, kHorizon - 7, 40, 4);
        setColor(cr, hex(0xffffff), 0.6);
        cairo_fill(cr);
    }

    // Retraces the top curve of the bowl, and must keep the same control points to stay on its
    // edge. Drawn after the restore, since the clip would cut off the outer half of the line.
    cairo_move_to(cr, 0, 360);
    cairo_curve_to(cr, 120, 395, 360, 395, kW, 360);
    cairo_set_line_width(cr, 4);
    setColor(cr, hex(0x9fb3d1), 0.8);
    cairo_stroke(cr);
}

// A floodlight tower with its bank of lamps, their glow and the beam they throw.
void floodlight(cairo_t* cr, double x, double top, double lean) {
    // The beam widens from the lamps onto the middle of the pitch.
    cairo_move_to(cr, x - 20, top + 20);
    cairo_line_to(cr, x + 20, top + 20);
    // The sign of lean mirrors the beam. With x = 60 and lean 1 the lower corners are at 350 and
    // 70; with x = 420 and lean -1 they are at 130 and 410.
    cairo_line_to(cr, 240 + 110 * lean, kH);
    cairo_line_to(cr, x + 10 * lean, kH);
    cairo_close_path(cr);
    cairo_pattern_t* beam = cairo_pattern_create_linear(0, top, 0, kH);
    cairo_pattern_add_color_stop_rgba(beam, 0, 1, 1, 0.85, 0.2);
    cairo_pattern_add_color_stop_rgba(beam, 1, 1, 1, 0.85, 0.02);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    // The context holds its own reference to a source pattern, so this gives up just the one taken
    // at creation.
    cairo_pattern_destroy(beam);

    cairo_set_line_width(cr, 5);
    setColor(cr, hex(0x3a4459));
    cairo_move_to(cr, x, top + 30);
    cairo_line_to(cr, x + 6 * lean, 400);
    cairo_stroke(cr);

    auto bank = [=](cairo_t* c) { roundedRect(c, x - 30, top, 60, 34, 4); };
    softShadow(cr, bank, 0, 0, 18, hex(0xfff4c2), 0.9);
    bank(cr);
    setColor(cr, hex(0x2b3345));
    cairo_fill(cr);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            cairo_arc(cr, x - 22 + col * 11, top + 7 + row * 10, 4, 0, 2 * kPi);
            setColor(cr, hex(0xfffbe6));
            cairo_fill(cr);
        }
}

// The pitch in perspective: stripes and lines running to a far vanishing point.
void pitch(cairo_t* cr) {
    const double vx = 240, vy = 140;  // vanishing point, high above the stands
    // Squaring the depth packs the stripes together near the horizon: of ten, the first is 3
    // pixels high (500 to 503) and the last 57 (743 to 800).
    auto depthY = [&](double d) { return kHorizon + (kH - kHorizon) * d * d; };
    for (int i = 0; i < 10; ++i) {
        double y0 = depthY(i / 10.0), y1 = depthY((i + 1) / 10.0);
        // The extra half pixel overlaps the next stripe, so no seam shows where edges fall between
        // pixels.
        cairo_rectangle(cr, 0, y0, kW, y1 - y0 + 0.5);
        setColor(cr, i % 2 ? hex(0x2f7a2c) : hex(0x368a32));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, kHorizon, kW, kH - kHorizon);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, kHorizon, 0, kH);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0.02, 0.05, 0.45);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.05);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);

    cairo_set_line_width(cr, 2.5);
    setColor(cr, hex(0xffffff), 0.55);
    for (double x : {-260.0, 740.0}) {
        double t = (kHorizon - vy) / (kH - vy);
        cairo_move_to(cr, vx + (x - vx) * t, kHorizon);
        cairo_line_to(cr, x, kH);
    }
    double half = depthY(0.55);
    cairo_move_to(cr, 0, half);
    cairo_line_to(cr, kW, half);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 240, half);
    // The flattening applies while the arc is added to the path. Restoring before the stroke keeps
    // the path but returns the pen to normal, so the ellipse has a line of even width.
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, 120, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_stroke(cr);
}

void title(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);

    struct Line {
        const char* text;
        double size, baseline;
    };
    const Line lines[] = {{"QUOBALT", 84, 200}, {"ZORVEN", 92, 292}};
    // Sets face and size itself, so it does not depend on the font state of the context it is
    // given. It serves both shadows and the lettering.
    auto path = [&](cairo_t* c) {
        for (const Line& l : lines) {
            cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(c, l.size);
            cairo_text_extents_t e;
            cairo_text_extents(c, l.text, &e);
            // Centres the ink rather than the advance: with width 300 and x_bearing 5 the text
            // starts at 85, and its ink spans 90 to 390 around 240.
            cairo_move_to(c, 240 - e.width / 2 - e.x_bearing, l.baseline);
            cairo_text_path(c, l.text);
        }
    };
    softShadow(cr, path, 0, 0, 16, hex(0x6fb6ff), 0.8);
    softShadow(cr, path, 0, 5, 3, hex(0x000000), 0.7);
    path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 7);
    setColor(cr, hex(0x0b1a3a));
    // Keeps the path for the fill, which then covers the inner half of the 7 pixel outline and
    // leaves about 3.5 pixels outside the letters.
    cairo_stroke_preserve(cr);
    // One gradient spans both lines, so the upper word stays whiter and the lower one turns gold.
    verticalGradient(cr, 120, hex(0xffffff), 300, hex(0xffd23f));
    cairo_fill(cr);
}

}  // namespace

SurfacePtr SplashArt::render() {
    SurfacePtr surface = makeSurface(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    ContextPtr cr = makeContext(surface.get());
    Prng rng(0x5b1a54);
    sky(cr.get(), rng);
    stands(cr.get(), rng);
    pitch(cr.get());
    floodlight(cr.get(), 60, 330, 1);
    floodlight(cr.get(), 420, 330, -1);
    title(cr.get());
    softShadow(
        cr.get(),
        [](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, 240, 668);
            cairo_scale(c, 1, 0.28);
            cairo_arc(c, 0, 0, 46, 0, 2 * kPi);
            cairo_restore(c);
        },
        0, 0, 4, hex(0x000000), 0.6);
    football(cr.get(), 240, 630, 40);
    // Completes pending drawing, so the pixels can be read directly from the returned surface.
    cairo_surface_flush(surface.get());
    return surface;
}
