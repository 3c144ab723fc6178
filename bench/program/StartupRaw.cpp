// The raw twin of the program's start-up to its title: what a competent user of SDL_image,
// Pango and cairo writes to show that first title frame headless. It decodes the splash
// picture and the atlas, finds the title's frames in the atlas's property list, puts them
// where the title has them in a 480 x 800 frame (shrunk from the atlas's two pixels a point
// with SDL's bilinear stretch, blended over the background), lays out and draws the title's
// four texts at their sizes in the faces the game asks for, in the language of a first start
// (Korean), and writes the frame as PNG.
//   startup_raw ASSET_DIR OUT_PNG
#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Text {
    const char* utf8;
    double size;
    int x, y;
    double grey = 1;  // white, or black for the version
};

constexpr int kHeight = 800;

// A frame of the title: its atlas name and where its centre is, in points from the bottom left.
struct Placed {
    const char* frame;
    int x, y;
};

// The property list's text after `key`, from `from` on.
size_t after(const std::string& plist, const std::string& key, size_t from) {
    const size_t at = plist.find(key, from);
    return at == std::string::npos ? at : at + key.size();
}

// The rectangle of `name` in the atlas ("{{x,y},{w,h}}"), or an empty one.
SDL_Rect frameRect(const std::string& plist, const std::string& name) {
    SDL_Rect r{0, 0, 0, 0};
    size_t at = after(plist, "<key>" + name + "</key>", 0);
    if (at != std::string::npos) at = after(plist, "<key>frame</key>", at);
    if (at != std::string::npos) at = after(plist, "<string>", at);
    if (at != std::string::npos)
        std::sscanf(plist.c_str() + at, "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h);
    return r;
}

double atlasScale(const std::string& plist) {
    size_t at = after(plist, "<key>scale</key>", 0);
    if (at != std::string::npos) at = after(plist, ">", at);
    return at == std::string::npos ? 1 : std::strtod(plist.c_str() + at, nullptr);
}

// Shrinks the frame to points and blends it into `frame` centred at `place`.
bool drawFrame(SDL_Surface* atlas, const SDL_Rect& rect, double scale, const Placed& place,
               SDL_Surface* frame) {
    const int w = static_cast<int>(rect.w / scale), h = static_cast<int>(rect.h / scale);
    SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Rect from = rect, at{place.x - w / 2, kHeight - place.y - h / 2, w, h};
    const bool ok = piece && SDL_SoftStretchLinear(atlas, &from, piece, nullptr) == 0 &&
                    SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_BLEND) == 0 &&
                    SDL_BlitSurface(piece, nullptr, frame, &at) == 0;
    SDL_FreeSurface(piece);
    return ok;
}

// Draws one text on a surface of its own and blends it into `frame`, as a label would.
bool drawText(PangoContext* context, const Text& text, SDL_Surface* frame) {
    PangoLayout* layout = pango_layout_new(context);
    // The faces the game's labels take for Korean.
    PangoFontDescription* font =
        pango_font_description_from_string("Roboto,Noto Sans CJK KR,sans-serif");
    pango_font_description_set_absolute_size(font, text.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.utf8, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, text.grey, text.grey, text.grey);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    SDL_Surface* wrapped = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface), width, height, 32,
        cairo_image_surface_get_stride(surface), SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect at{text.x, text.y, width, height};
    const bool ok = wrapped && SDL_BlitSurface(wrapped, nullptr, frame, &at) == 0;
    SDL_FreeSurface(wrapped);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(layout);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_raw ASSET_DIR OUT_PNG\n");
        return 2;
    }
    const std::string assets = argv[1];
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Surface* splash = IMG_Load((assets + "/sp_ci(480x800).jpg").c_str());
    SDL_Surface* atlasFile = IMG_Load((assets + "/pngall.png").c_str());
    if (!splash || !atlasFile) {
        std::fprintf(stderr, "startup_raw: %s\n", IMG_GetError());
        return 1;
    }
    SDL_Surface* atlas = SDL_ConvertSurfaceFormat(atlasFile, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ABGR8888);
    std::ifstream plistFile(assets + "/pngall.plist");
    std::stringstream plistText;
    plistText << plistFile.rdbuf();
    const std::string plist = plistText.str();
    const double scale = atlasScale(plist);
    // The background fills the frame; the title's buttons, icons and marks go over it.
    const SDL_Rect background = frameRect(plist, "bg.png");
    if (!atlas || !frame || background.w == 0 ||
        SDL_SoftStretchLinear(atlas, &background, frame, nullptr) != 0) {
        std::fprintf(stderr, "startup_raw: no background: %s\n", SDL_GetError());
        return 1;
    }
    const Placed title[] = {
        {"icon_ball.png", 48, 640},      {"btn_small.png", 365, 640},
        {"icon_sound.png", 365, 640},    {"btn_small.png", 435, 640},
        {"icon_language.png", 435, 640}, {"mark_rate(64x76).png", 420, 560},
        {"btn_big.png", 240, 255},       {"icon_start.png", 140, 255},
        {"btn_moregame_s.png", 100, 50}, {"btn_board.png", 220, 50},
        {"btn_achive.png", 290, 50},     {"btn_in.png", 360, 50},
        {"btn_share.png", 430, 50},
    };
    for (const Placed& p : title) {
        const SDL_Rect rect = frameRect(plist, p.frame);
        if (rect.w == 0 || !drawFrame(atlas, rect, scale, p, frame)) {
            std::fprintf(stderr, "startup_raw: %s: %s\n", p.frame, SDL_GetError());
            return 1;
        }
    }

    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_context_set_language(context, pango_language_from_string("ko"));
    const Text texts[] = {{"QUOBALT", 32, 88, 128},
                          {"ZORVEN", 24, 88, 160},
                          {"\xec\x8b\x9c\xec\x9e\x91", 26, 300, 528},
                          {"ver 1.0.5", 12, 432, 785, 0}};
    for (const Text& text : texts)
        if (!drawText(context, text, frame)) {
            std::fprintf(stderr, "startup_raw: %s\n", SDL_GetError());
            return 1;
        }
    const bool written = IMG_SavePNG(frame, argv[2]) == 0;
    g_object_unref(context);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(atlas);
    SDL_FreeSurface(atlasFile);
    SDL_FreeSurface(splash);
    IMG_Quit();
    return written ? 0 : 1;
}
