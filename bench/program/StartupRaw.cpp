// The raw twin of the program's start-up to its title: what a competent user of SDL_image,
// Pango and cairo writes to show that first title frame headless. It decodes the splash
// picture and the atlas, lays out and draws the title's four texts at their sizes in the
// language of a first start (Korean: fontconfig picks the Korean faces), puts the background
// and a dozen buttons from the atlas into a 480 x 800 frame with the texts over them, and
// writes the frame as PNG.
//   startup_raw ASSET_DIR OUT_PNG
#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>

namespace {

struct Text {
    const char* utf8;
    double size;
    int x, y;
};

// Draws one text on a surface of its own and blends it into `frame`, as a label would.
bool drawText(PangoContext* context, const Text& text, SDL_Surface* frame) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("sans-serif");
    pango_font_description_set_absolute_size(font, text.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.utf8, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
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
    SDL_Rect background{0, 0, 480, 800};
    SDL_BlitSurface(atlas, &background, frame, nullptr);
    for (int i = 0; i < 12; ++i) {
        SDL_Rect button{64 * (i % 6), 64 * (i / 6), 64, 64}, at{40 * i, 700, 64, 64};
        SDL_BlitSurface(atlas, &button, frame, &at);
    }

    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_context_set_language(context, pango_language_from_string("ko"));
    const Text texts[] = {{"QUOBALT", 32, 90, 130},
                          {"ZORVEN", 24, 90, 160},
                          {"\xec\x8b\x9c\xec\x9e\x91", 26, 300, 530},
                          {"ver 1.0.5", 12, 420, 785}};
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
