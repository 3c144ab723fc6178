#include "engine/platform/sdl/DesktopWindow.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kDesignWidth = 480, kDesignHeight = 800;
constexpr float kUsableShare = 0.9f;
// Screens report about 96 dots per inch at a scale of 1.
constexpr float kBaseDpi = 96;

float displayScaleOf(int display) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || !(dpi > 0)) return 1;
    return std::clamp(dpi / kBaseDpi, 1.0f, 4.0f);
}

}  // namespace

DesktopWindow::Extent DesktopWindow::defaultSize(Extent usable, float displayScale) {
    const float scale = std::max(1.0f, displayScale);
    // Whole multiples of 3 x 5 keep the shape exact.
    const double fitHeight = std::floor(usable.height * kUsableShare) / 5;
    const double fitWidth = std::floor(usable.width * kUsableShare) / 3;
    const double capped = std::floor(kDesignHeight * scale) / 5;
    const int unit = std::max(1, static_cast<int>(std::min({fitHeight, fitWidth, capped})));
    return {unit * 3, unit * 5};
}

std::unique_ptr<DesktopWindow> DesktopWindow::create(const PlatformOptions& options,
                                                     const SurfaceAttributes& a,
                                                     const std::string& title, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);

    Extent size{kDesignWidth, kDesignHeight};
    if (options.windowWidth && options.windowHeight) {
        size = {*options.windowWidth, *options.windowHeight};
    } else {
        SDL_Rect usable{0, 0, kDesignWidth, kDesignHeight};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        size = defaultSize({usable.w, usable.h}, displayScaleOf(0));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     size.width, size.height, flags);
    if (!w) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<DesktopWindow>(w);
}

DesktopWindow::~DesktopWindow() {
    SDL_DestroyWindow(window_);
}

void DesktopWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

Vec2 DesktopWindow::pixelsPerUnit() const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (SDL_Renderer* r = SDL_GetRenderer(window_))
        SDL_GetRendererOutputSize(r, &pw, &ph);
    else
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return {1, 1};
    return {static_cast<float>(pw) / w, static_cast<float>(ph) / h};
}

}  // namespace engine
