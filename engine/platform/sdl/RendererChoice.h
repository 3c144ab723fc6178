#pragma once

#include <SDL.h>

#include <string>

namespace engine {

// Makes the window's renderer. An accelerated renderer that is itself a software rasteriser
// (OpenGL on Mesa's llvmpipe, softpipe or swrast) costs a core and LLVM's memory to do what
// SDL's software renderer does at a sixth of the cost, so that one is taken instead, with
// SDL's window surface drawn straight (no texture behind it); with no GPU device node at all
// it is taken without asking OpenGL. QZ_RENDERER=accelerated keeps
// the accelerated one, QZ_RENDERER=software asks for the software one; SDL_RENDER_DRIVER
// names SDL's driver outright. `said` is the log line saying which runs and why.
SDL_Renderer* createWindowRenderer(SDL_Window* window, bool vsync, std::string& said);

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(const std::string& glRenderer);

}  // namespace engine
