#include "engine/platform/sdl/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace engine {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string nameOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown";
}

// What the renderer's GL context says it runs on; empty when it is not OpenGL.
std::string glRendererOf(SDL_Renderer* renderer) {
    const std::string name = nameOf(renderer);
    if (name != "opengl" && name != "opengles2" && name != "opengles") return {};
    // Creating the renderer made its context current on this thread.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
    // The software renderer draws into the window's surface; without this SDL may put an
    // accelerated texture behind that surface, which here is the same software GL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

// Without a GPU device node no graphics driver can run, and an OpenGL context would only
// load Mesa's CPU rasteriser (and LLVM with it, some 60 MB) to be told so.
bool noGraphicsDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return false;
    return !std::filesystem::exists("/dev/nvidia0", ec);
}

}  // namespace

bool isSoftwareRasteriser(const std::string& glRenderer) {
    const std::string r = lower(glRenderer);
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(cpu) != std::string::npos) return true;
    return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, bool vsync, std::string& said) {
    const char* asked = std::getenv("QZ_RENDERER");
    const std::string choice = asked ? lower(asked) : "auto";
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (choice == "software" || (driver && lower(driver) == "software")) {
        SDL_Renderer* r = softwareRenderer(window);
        said = "SDL's software renderer, as asked";
        return r;
    }
    const bool chosen = choice == "accelerated" || (driver && *driver);
    if (!chosen && noGraphicsDevice()) {
        if (SDL_Renderer* r = softwareRenderer(window)) {
            said =
                "SDL's software renderer: no graphics device (QZ_RENDERER=accelerated tries "
                "OpenGL all the same)";
            return r;
        }
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, flags);
    if (!accelerated) {
        said = std::string("SDL's software renderer: no accelerated one (") + SDL_GetError() + ")";
        return softwareRenderer(window);
    }
    const std::string gl = glRendererOf(accelerated);
    const std::string what = nameOf(accelerated) + (gl.empty() ? "" : " on " + gl);
    if (chosen || !isSoftwareRasteriser(gl)) {
        said = what + (choice == "accelerated" ? ", as asked" : "");
        return accelerated;
    }
    SDL_DestroyRenderer(accelerated);
    if (SDL_Renderer* r = softwareRenderer(window)) {
        said = "SDL's software renderer: " + what +
               " rasterises on the CPU at several times the cost (QZ_RENDERER=accelerated keeps "
               "it)";
        return r;
    }
    // Should the window refuse a software renderer now, the accelerated one still draws.
    said = what + " (SDL's software renderer failed: " + SDL_GetError() + ")";
    return SDL_CreateRenderer(window, -1, flags);
}

}  // namespace engine
