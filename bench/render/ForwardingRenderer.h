/*
 * Hands each renderer call unchanged to the one it owns, so a subclass can override a method, note
 * its arguments and call the base version to keep the drawing going.
 */
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Renderer.h"

// Passes every call on to another renderer; a bench's recorder overrides what it keeps.
class ForwardingRenderer : public engine::Renderer {
  public:
    // One quad as the engine handed it over.
    struct Quad {
        // Not owned; null for a plain fill.
        const engine::Texture* texture;
        // Design points, y up; unturned, they run bottom left, bottom right, top right, top left.
        std::array<engine::Vec2, 4> corners;
        // In the picture's pixels, not 0 to 1.
        engine::Rect uv;
        engine::Color4B color;
    };

    // Takes ownership; `inner` must not be null, as calls go through it unchecked.
    explicit ForwardingRenderer(std::unique_ptr<engine::Renderer> inner)
        : inner_(std::move(inner)) {}
    // The inner renderer's own texture comes back unwrapped, so drawQuad can pass the pointer
    // straight on.
    std::shared_ptr<engine::Texture> createTexture(const engine::Image& image) override {
        return inner_->createTexture(image);
    }
    void setDesignSize(engine::Size design) override { inner_->setDesignSize(design); }
    void beginFrame(engine::Color4B c) override { inner_->beginFrame(c); }
    void drawQuad(const engine::Texture* t, const std::array<engine::Vec2, 4>& corners,
                  const engine::Rect& uv, engine::Color4B color) override {
        inner_->drawQuad(t, corners, uv, color);
    }
    void endFrame() override { inner_->endFrame(); }
    std::shared_ptr<engine::Texture> renderToTexture(const std::function<void()>& draw) override {
        return inner_->renderToTexture(draw);
    }
    engine::Vec2 displayScale() const override { return inner_->displayScale(); }
    engine::Image readPixels() override { return inner_->readPixels(); }

  private:
    std::unique_ptr<engine::Renderer> inner_;
};
