#include "engine/text/PangoTextRasteriser.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/LruCache.h"

namespace engine {

namespace {

struct GObjectUnref {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

GPtr<PangoContext> newContext() {
    // The process's font map is the one cache kept: fontconfig's set-up is the slow part of
    // a first layout, and every context shares it.
    GPtr<PangoContext> ctx(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    // Unhinted outlines and unrounded positions keep a layout the same at every scale, so a
    // label measured in points fills exactly its box when drawn at the surface's scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(ctx.get(), FALSE);
    return ctx;
}

// The faces of the phones the game was drawn for: Roboto for Latin, Cyrillic and
// Vietnamese, Noto for the scripts Roboto lacks; the CJK face that fits the language, so
// that Han characters take its forms. Anything none of them has falls back as fontconfig
// decides.
std::vector<std::string> faceStack(const std::string& language) {
    std::vector<std::string> faces = {"Roboto"};
    const std::string_view tag = language;
    if (tag.starts_with("ja")) {
        faces.emplace_back("Noto Sans CJK JP");
    } else if (tag.starts_with("ko")) {
        faces.emplace_back("Noto Sans CJK KR");
    } else if (tag.starts_with("zh")) {
        const bool traditional =
            tag.find("TW") != std::string_view::npos || tag.find("HK") != std::string_view::npos ||
            tag.find("MO") != std::string_view::npos || tag.find("Hant") != std::string_view::npos;
        faces.emplace_back(traditional ? "Noto Sans CJK TC" : "Noto Sans CJK SC");
    } else if (tag.starts_with("th")) {
        faces.emplace_back("Noto Sans Thai UI");
    }
    return faces;
}

bool faceInstalled(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

PangoAlignment pangoAlignment(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center:
            return PANGO_ALIGN_CENTER;
        case TextAlignment::Right:
            return PANGO_ALIGN_RIGHT;
        case TextAlignment::Left:
            break;
    }
    return PANGO_ALIGN_LEFT;
}

GPtr<PangoLayout> newLayout(PangoContext* ctx, const std::string& utf8, const TextStyle& style) {
    GPtr<PangoLayout> layout(pango_layout_new(ctx));

    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, PangoTextRasteriser::families(style).c_str());
    // Absolute size is in device units, which are design points before any scaling.
    pango_font_description_set_absolute_size(desc, std::max(0.0f, style.fontSize) * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), desc);
    pango_font_description_free(desc);

    if (style.wrapWidth > 0) {
        pango_layout_set_width(layout.get(), static_cast<int>(style.wrapWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout.get(), pangoAlignment(style.alignment));

    if (!style.language.empty()) {
        // The language steers fontconfig's choice among the CJK faces (Japanese, Korean,
        // simplified and traditional forms of the same code points).
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(
            attrs, pango_attr_language_new(pango_language_from_string(style.language.c_str())));
        pango_layout_set_attributes(layout.get(), attrs);
        pango_attr_list_unref(attrs);
    }

    // Pango refuses invalid UTF-8; show the valid part with replacement marks instead.
    if (g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
        pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
    } else {
        gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
        pango_layout_set_text(layout.get(), valid, -1);
        g_free(valid);
    }
    return layout;
}

struct Extents {
    // All in design points, y down, relative to the layout's origin.
    float boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    float inkX = 0, inkY = 0, inkW = 0, inkH = 0;
};

Extents extentsOf(PangoLayout* layout, const TextStyle& style) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    auto pt = [](int units) { return static_cast<float>(units) / PANGO_SCALE; };
    Extents e;
    // A wrapped label is as wide as its wrap width, its lines aligned inside it.
    bool wrapped = style.wrapWidth > 0;
    e.boxX = wrapped ? 0 : pt(logical.x);
    e.boxY = pt(logical.y);
    e.boxW = wrapped ? style.wrapWidth : pt(logical.width);
    e.boxH = pt(logical.height);
    e.inkX = pt(ink.x);
    e.inkY = pt(ink.y);
    e.inkW = pt(ink.width);
    e.inkH = pt(ink.height);
    return e;
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDestroy>;

// The pixels an image of the layout needs at a scale: the box and any ink outside it, with
// a pixel to spare for the antialiased edge. x0, y0 are relative to the box's corner.
struct PixelBox {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    // Cairo's image surfaces stop at 32767 pixels a side.
    bool valid() const { return w > 0 && h > 0 && w <= 32767 && h <= 32767; }
};

PixelBox pixelBox(const Extents& e, Vec2 scale) {
    float x0 = e.boxX, y0 = e.boxY, x1 = e.boxX + e.boxW, y1 = e.boxY + e.boxH;
    if (e.inkW > 0 && e.inkH > 0) {
        x0 = std::min(x0, e.inkX);
        y0 = std::min(y0, e.inkY);
        x1 = std::max(x1, e.inkX + e.inkW);
        y1 = std::max(y1, e.inkY + e.inkH);
    }
    PixelBox b;
    b.x0 = static_cast<int>(std::floor((x0 - e.boxX) * scale.x)) - 1;
    b.y0 = static_cast<int>(std::floor((y0 - e.boxY) * scale.y)) - 1;
    b.w = static_cast<int>(std::ceil((x1 - e.boxX) * scale.x)) + 1 - b.x0;
    b.h = static_cast<int>(std::ceil((y1 - e.boxY) * scale.y)) + 1 - b.y0;
    return b;
}

// Draws the text white into an A8 surface laid out as `box` at `scale` pixels per point,
// through `ctx`, which takes on the scale.
void drawLayout(PangoContext* ctx, cairo_surface_t* surface, const PixelBox& box, float scale,
                const Extents& e, const std::string& utf8, const TextStyle& style) {
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface));
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -(e.boxX + box.x0 / scale), -(e.boxY + box.y0 / scale));
    // A context of its own takes on the scale, so glyphs are drawn from outlines at the
    // surface's size rather than magnified. Only the transform's scale reaches the context,
    // so one context serves every drawing and changes only when the scale does.
    pango_cairo_update_context(cr.get(), ctx);
    auto layout = newLayout(ctx, utf8, style);
    cairo_set_source_rgba(cr.get(), 1, 1, 1, 1);
    pango_cairo_show_layout(cr.get(), layout.get());
}

template <class T>
void appendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything a layout depends on, as one string.
std::string layoutKey(const std::string& utf8, const TextStyle& style) {
    std::string key;
    key.reserve(utf8.size() + style.fontFamily.size() + style.language.size() + 16);
    appendBytes(key, style.fontSize);
    appendBytes(key, style.wrapWidth);
    appendBytes(key, style.alignment);
    appendBytes(key, utf8.size());
    key += utf8;
    appendBytes(key, style.fontFamily.size());
    key += style.fontFamily;
    key += style.language;
    return key;
}

// A match shows the same few numbers on its blocks over and over, so what was measured and
// drawn lately is kept: most changed labels then cost no layout at all.
constexpr size_t kKeptLayouts = 1024;
constexpr size_t kKeptPictures = 512;
constexpr size_t kPictureBytes = 8 << 20;

}  // namespace

struct PangoTextRasteriser::Context {
    GPtr<PangoContext> measuring = newContext();
    GPtr<PangoContext> drawing = newContext();
    LruCache<Extents> extents{kKeptLayouts, kKeptLayouts};
    LruCache<RasterisedText> pictures{kKeptPictures, kPictureBytes};

    Extents extentsFor(const std::string& utf8, const TextStyle& style, const std::string& key) {
        if (const Extents* e = extents.find(key)) return *e;
        auto layout = newLayout(measuring.get(), utf8, style);
        Extents e = extentsOf(layout.get(), style);
        extents.put(key, e);
        return e;
    }
};

namespace {

// The text's picture at `scale`, laid out as `e` says, drawn through `drawing`.
RasterisedText drawText(PangoContext* drawing, const std::string& utf8, const TextStyle& style,
                        Vec2 scale, const Extents& e) {
    RasterisedText out;
    out.size = {e.boxW, e.boxH};
    if (utf8.empty() || !(scale.x > 0) || !(scale.y > 0)) return out;

    PixelBox box = pixelBox(e, scale);
    if (!box.valid()) return out;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, box.w, box.h));
    if (std::fabs(scale.x - scale.y) <= 1e-4f * scale.x) {
        drawLayout(drawing, surface.get(), box, scale.x, e, utf8, style);
    } else {
        // Pango lays text out wrongly under a stretching transform, so draw it at the larger
        // scale and let Cairo shrink it along the other axis.
        float u = std::max(scale.x, scale.y);
        PixelBox big = pixelBox(e, {u, u});
        if (!big.valid()) return out;
        SurfacePtr upright(cairo_image_surface_create(CAIRO_FORMAT_A8, big.w, big.h));
        drawLayout(drawing, upright.get(), big, u, e, utf8, style);
        std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
        cairo_translate(cr.get(), -box.x0, -box.y0);
        cairo_scale(cr.get(), scale.x / u, scale.y / u);
        cairo_translate(cr.get(), big.x0, big.y0);
        cairo_set_source_surface(cr.get(), upright.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
    }
    cairo_surface_flush(surface.get());

    out.image = Image(box.w, box.h);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < box.h; ++y) {
        const unsigned char* row = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < box.w; ++x) {
            uint8_t* p = out.image.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = row[x];
        }
    }
    out.imageOrigin = {box.x0 / scale.x, box.y0 / scale.y};
    return out;
}

}  // namespace

PangoTextRasteriser::PangoTextRasteriser() : kept_(std::make_unique<Context>()) {}

PangoTextRasteriser::~PangoTextRasteriser() = default;

Size PangoTextRasteriser::measure(const std::string& utf8, const TextStyle& style) {
    Extents e = kept_->extentsFor(utf8, style, layoutKey(utf8, style));
    return {e.boxW, e.boxH};
}

RasterisedText PangoTextRasteriser::render(const std::string& utf8, const TextStyle& style,
                                           Vec2 scale) {
    const std::string key = layoutKey(utf8, style);
    std::string pictureKey = key;
    appendBytes(pictureKey, scale.x);
    appendBytes(pictureKey, scale.y);
    if (const RasterisedText* kept = kept_->pictures.find(pictureKey)) return *kept;
    RasterisedText out =
        drawText(kept_->drawing.get(), utf8, style, scale, kept_->extentsFor(utf8, style, key));
    kept_->pictures.put(pictureKey, out, out.image.rgba.size() + pictureKey.size());
    return out;
}

int PangoTextRasteriser::unknownGlyphCount(const std::string& utf8, const TextStyle& style) {
    auto ctx = newContext();
    auto layout = newLayout(ctx.get(), utf8, style);
    return pango_layout_get_unknown_glyphs_count(layout.get());
}

std::string PangoTextRasteriser::families(const TextStyle& style) {
    if (!style.fontFamily.empty()) return style.fontFamily;
    std::string list;
    for (const std::string& face : faceStack(style.language)) list += face + ",";
    return list + "sans-serif";
}

int PangoTextRasteriser::unknownGlyphs(const std::string& utf8, const TextStyle& style) {
    auto layout = newLayout(kept_->measuring.get(), utf8, style);
    return pango_layout_get_unknown_glyphs_count(layout.get());
}

std::vector<std::string> PangoTextRasteriser::missingFaces(const std::string& language) {
    std::vector<std::string> missing;
    for (const std::string& face : faceStack(language))
        if (!faceInstalled(face)) missing.push_back(face);
    return missing;
}

}  // namespace engine
