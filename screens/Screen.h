#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

// How every screen is made, said once: a new layer of class S, set up by its own init(),
// alone in a new scene from MakeScene (a plain scene unless the screen needs a physics
// world). A screen derives from Screen<itself> and overrides init(), which answers whether
// the screen can be shown; when it cannot, both factories give nullptr.
template <class S, std::unique_ptr<engine::Scene> (*MakeScene)() = &engine::Scene::create>
class Screen : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> createScene() {
        auto layer = create();
        if (!layer) return nullptr;
        auto scene = MakeScene();
        scene->addChild(std::move(layer));
        return scene;
    }
    static std::unique_ptr<S> create() {
        auto layer = std::make_unique<S>();
        if (!static_cast<Screen&>(*layer).init()) return nullptr;
        return layer;
    }

  protected:
    virtual bool init() = 0;
};
