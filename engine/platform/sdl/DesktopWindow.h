#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "engine/director/View.h"
#include "engine/platform/PlatformOptions.h"

namespace engine {

// The game's window: resizable, HiDPI aware, titled after the view.
class DesktopWindow {
  public:
    struct Extent {
        int width = 0, height = 0;
        bool operator==(const Extent&) const = default;
    };

    // The largest window of the design's shape (in screen units) that fits 90% of the usable
    // desktop height, and its width, but no larger than the design times the display's scale.
    static Extent defaultSize(Extent usable, float displayScale, Size design);
    // The largest area of the design's shape centred in an output of `output` pixels: the
    // game's picture with black bars beside or above and below it, never stretched.
    static SDL_Rect letterbox(Extent output, Size design);

    // Null (and a message in `error`) when SDL cannot make the window. The surface
    // attributes are asked for before it exists, where the renderer uses them (OpenGL); its
    // first size is the options' or the default for the game's design area.
    static std::unique_ptr<DesktopWindow> create(const PlatformOptions& options,
                                                 const SurfaceAttributes& attributes, Size design,
                                                 const std::string& title, std::string& error);
    explicit DesktopWindow(SDL_Window* window) : window_(window) {}
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    void setTitle(const std::string& title);
    // The image at `path` as the window's icon; false (and a message) when it cannot be read.
    bool setIcon(const std::string& path);
    // Drawable pixels per window unit, per axis (2 on a HiDPI screen that counts in points).
    Vec2 pixelsPerUnit() const;

  private:
    SDL_Window* window_;
};

}  // namespace engine
