// The software window renderer draws straight into a texture of the window's own pixel
// format and redraws only the bands where a frame differs from the one before: whatever the
// format and whatever changed, the window shows what a fresh renderer shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlSoftwareRenderer.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::SdlSoftwareRenderer;
using engine::Texture;
using engine::Vec2;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The seed shifts the colour channels, so two pictures of one size differ. Products beyond 255
// wrap in the cast, which is harmless in a pattern.
Image picture(uint8_t seed, int w, int h) {
    Image img(w, h);
    for (int i = 0; i < w * h; ++i) {
        img.rgba[i * 4] = static_cast<uint8_t>(i * 7 + seed);
        img.rgba[i * 4 + 1] = static_cast<uint8_t>(i / 3 + seed * 5);
        img.rgba[i * 4 + 2] = static_cast<uint8_t>(255 - seed);
        // Every fifth texel is fully transparent and the others run from 100 to 255, so blending
        // meets skipped, mixed and, in the larger background, opaque texels.
        img.rgba[i * 4 + 3] = static_cast<uint8_t>(i % 5 == 0 ? 0 : 100 + i % 156);
    }
    return img;
}

std::array<Vec2, 4> box(float x, float y, float w, float h) {
    return {Vec2{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// One frame: a background, then small quads; `label` is the picture of quad 3 (a label whose
// text changed gets a new one).
struct Scene {
    Color4B clear{0, 0, 80, 255};
    std::vector<Vec2> at;
    // Runs parallel to `at`: entry i belongs to quad i, so a change that adds or removes a quad
    // must do it in both.
    std::vector<uint8_t> alpha;
    int label = 1;
    bool background = true;
};

// A renderer over a surface of `format`, told the format or not, with its pictures.
struct Window {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface;
    std::unique_ptr<SdlSoftwareRenderer> renderer;
    std::shared_ptr<Texture> background;
    std::vector<std::shared_ptr<Texture>> labels;

    // The surface is half the design size each way. When not told, the renderer receives
    // SDL_PIXELFORMAT_UNKNOWN although the surface still has `format`.
    Window(uint32_t format, bool told) {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 240, 400, 32, format));
        renderer = std::make_unique<SdlSoftwareRenderer>(
            SDL_CreateSoftwareRenderer(surface.get()), engine::Size{480, 800},
            told ? format : uint32_t{SDL_PIXELFORMAT_UNKNOWN});
        background = renderer->createTexture(picture(1, 24, 40));
        for (uint8_t s = 0; s < 4; ++s) labels.push_back(renderer->createTexture(picture(s, 9, 5)));
    }
    // Textures go before the renderer that made them; the surface follows when the members are
    // destroyed.
    ~Window() {
        background.reset();
        labels.clear();
        renderer.reset();  // before its surface
    }
    Image draw(const Scene& s) {
        renderer->beginFrame(s.clear);
        if (s.background)
            renderer->drawQuad(background.get(), box(0, 0, 480, 800), Rect(0, 0, 24, 40),
                               {255, 255, 255, 255});
        for (size_t i = 0; i < s.at.size(); ++i) {
            // Quad 3 takes the chosen label, other odd quads share labels[0], and even ones are
            // plain. Changing `label` thus alters one quad's texture and leaves all positions and
            // colours alone.
            const Texture* t = i == 3 ? labels[s.label].get() : i % 2 ? labels[0].get() : nullptr;
            renderer->drawQuad(t, box(s.at[i].x, s.at[i].y, 45, 27), Rect(0, 0, 9, 5),
                               {200, 255, static_cast<uint8_t>(i * 30), s.alpha[i]});
        }
        renderer->endFrame();
        return renderer->readPixels();
    }
};

}  // namespace

TEST(SdlSoftwareFrames, FramesRedrawnWhereTheyChangedShowWhatAFreshRendererShows) {
    Scene s;
    // Eight quads climb in a diagonal from (20, 40) to (370, 670), spreading over the height so
    // that a change to one leaves most rows untouched. Alpha falls from 255 to 115.
    for (int i = 0; i < 8; ++i) {
        s.at.push_back({20.0f + 50 * i, 40.0f + 90 * i});
        s.alpha.push_back(static_cast<uint8_t>(255 - 20 * i));
    }
    // The changes add up: each acts on the scene the one before left. A moved or removed quad is
    // the demanding case, since the place it left must be redrawn as well as the place it reached;
    // quad 7 goes from y = 670 to y = 5.
    const std::vector<std::pair<std::string, std::function<void(Scene&)>>> changes = {
        {"the first frame", [](Scene&) {}},
        {"nothing changed", [](Scene&) {}},
        {"a label's new picture", [](Scene& x) { x.label = 2; }},
        {"a quad moved within its band", [](Scene& x) { x.at[5].x += 3; }},
        {"a quad moved from the top to the bottom", [](Scene& x) { x.at[7].y = 5; }},
        {"a quad faded", [](Scene& x) { x.alpha[2] = 90; }},
        {"two quads swapped", [](Scene& x) { std::swap(x.at[1], x.at[6]); }},
        {"another label picture and a move",
         [](Scene& x) {
             x.label = 3;
             x.at[0].y += 33;
         }},
        {"another clear colour",
         [](Scene& x) {
             x.clear = {90, 0, 0, 255};
         }},
        {"a quad fewer",
         [](Scene& x) {
             x.at.pop_back();
             x.alpha.pop_back();
         }},
    };
    // Byte orders differ, and RGB888 and BGR888 carry no alpha. The last entry repeats the first
    // format without telling the renderer.
    const std::pair<uint32_t, bool> formats[] = {{SDL_PIXELFORMAT_RGBA32, true},
                                                 {SDL_PIXELFORMAT_ARGB8888, true},
                                                 {SDL_PIXELFORMAT_RGB888, true},
                                                 {SDL_PIXELFORMAT_BGR888, true},
                                                 {SDL_PIXELFORMAT_RGBA32, false}};
    // One image per step, filled during the first format and compared against by the rest.
    std::vector<Image> firstFormat;
    for (auto [format, told] : formats) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + (told ? "" : ", not told"));
        Window window(format, told);
        // Each format starts from an untouched copy, so step c means the same scene in all of
        // them.
        Scene now = s;
        for (size_t c = 0; c < changes.size(); ++c) {
            SCOPED_TRACE(changes[c].first);
            changes[c].second(now);
            const Image drawn = window.draw(now);
            // This window sees only the current scene, while `window` has lived through all the
            // earlier ones; a difference means a changed area was not redrawn.
            Window fresh(format, told);
            EXPECT_TRUE(drawn.rgba == fresh.draw(now).rgba);
            // Every format shows the same pixels.
            if (firstFormat.size() <= c)
                firstFormat.push_back(drawn);
            else
                EXPECT_TRUE(drawn.rgba == firstFormat[c].rgba);
        }
    }
}
