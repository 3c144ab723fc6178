#include "engine/platform/sdl/DesktopWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>

#include "engine/assets/Image.h"

namespace engine {

namespace {

constexpr float kUsableShare = 0.9f;
// Screens report about 96 dots per inch at a scale of 1.
constexpr float kBaseDpi = 96;

float displayScaleOf(int display) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || !(dpi > 0)) return 1;
    return std::clamp(dpi / kBaseDpi, 1.0f, 4.0f);
}

// The design in whole pixels, a pixel at least each way.
DesktopWindow::Extent pixelsOf(Size design) {
    return {std::max(1, static_cast<int>(std::lround(design.width))),
            std::max(1, static_cast<int>(std::lround(design.height)))};
}

}  // namespace

DesktopWindow::Extent DesktopWindow::defaultSize(Extent usable, float displayScale, Size design) {
    const float scale = std::max(1.0f, displayScale);
    // Whole multiples of the design's shape in its smallest whole numbers (for a design
    // of 600 x 400: 3 x 2) keep the shape exact.
    const Extent whole = pixelsOf(design);
    const int common = std::gcd(whole.width, whole.height);
    const Extent shape{whole.width / common, whole.height / common};
    const double fitHeight = std::floor(usable.height * kUsableShare) / shape.height;
    const double fitWidth = std::floor(usable.width * kUsableShare) / shape.width;
    const double capped = std::floor(whole.height * scale) / shape.height;
    const int unit = std::max(1, static_cast<int>(std::min({fitHeight, fitWidth, capped})));
    return {unit * shape.width, unit * shape.height};
}

SDL_Rect DesktopWindow::letterbox(Extent output, Size design) {
    const int width = std::max(output.width, 1), height = std::max(output.height, 1);
    if (!(design.width > 0) || !(design.height > 0)) return {0, 0, width, height};
    // Compared across, so that an output of the design's exact shape keeps every pixel.
    const double across = static_cast<double>(width) * design.height;
    const double down = static_cast<double>(height) * design.width;
    int w = width, h = height;
    if (across > down)
        w = std::max(1, static_cast<int>(std::lround(height * design.width / design.height)));
    else if (across < down)
        h = std::max(1, static_cast<int>(std::lround(width * design.height / design.width)));
    return {(width - w) / 2, (height - h) / 2, w, h};
}

std::unique_ptr<DesktopWindow> DesktopWindow::create(const PlatformOptions& options,
                                                     const SurfaceAttributes& a, Size design,
                                                     const std::string& title, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);

    Extent size;
    if (options.windowWidth && options.windowHeight) {
        size = {*options.windowWidth, *options.windowHeight};
    } else {
        // A desktop that tells nothing of its size is taken for one the design fills.
        const Extent whole = pixelsOf(design);
        SDL_Rect usable{0, 0, whole.width, whole.height};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        size = defaultSize({usable.w, usable.h}, displayScaleOf(0), design);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made as large as the screen from the start: with no window manager to make it
        // fullscreen, the window would keep its first size while SDL takes it for the
        // screen's, and every click would land off its mark.
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
            x = screen.x, y = screen.y;
            size = {screen.w, screen.h};
        }
    }
    SDL_Window* w = SDL_CreateWindow(title.c_str(), x, y, size.width, size.height, flags);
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

bool DesktopWindow::setIcon(const std::string& path) {
    std::string error;
    std::optional<Image> image = Image::load(path, &error);
    if (!image) {
        std::fprintf(stderr, "quobalt: the window's icon %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image->rgba.data(), image->width, image->height, 32,
                                           image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_SetWindowIcon(window_, surface);  // SDL keeps a copy
    SDL_FreeSurface(surface);
    return true;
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
