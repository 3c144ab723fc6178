#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

// Bits the application asks of the drawing surface before it exists.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The window or screen the game draws into, and how the design area maps onto it. The
// platform backend sets the frame size; with exact fit the design area is stretched to the
// whole frame, separately along each axis.
class View {
  public:
    explicit View(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setDesignResolution(Size design, ResolutionPolicy policy) {
        design_ = design;
        policy_ = policy;
    }
    Size designResolution() const { return design_; }
    ResolutionPolicy policy() const { return policy_; }

    // The surface's size in pixels.
    void setFrameSize(Size pixels) { frame_ = pixels; }
    Size frameSize() const { return frame_; }

    // A surface pixel (origin top left) to a design point (origin bottom left), and back.
    Vec2 toDesign(Vec2 pixel) const {
        return {pixel.x * design_.width / frame_.width,
                design_.height - pixel.y * design_.height / frame_.height};
    }
    Vec2 toPixel(Vec2 design) const {
        return {design.x * frame_.width / design_.width,
                (design_.height - design.y) * frame_.height / design_.height};
    }

  private:
    std::string name_;
    // Both unknown until the application and the platform say them.
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    Size frame_;
};

}  // namespace engine
