#include "engine/director/Engine.h"

#include <cstdio>
#include <cstdlib>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/HostServices.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/TextRasteriser.h"

namespace engine {

namespace {
Engine* gInstance = nullptr;
}

std::unique_ptr<Engine> Engine::create(EngineServices services) {
    if (gInstance) {
        std::fprintf(stderr, "engine: a second engine instance was asked for\n");
        std::abort();
    }
    return std::unique_ptr<Engine>(new Engine(std::move(services)));
}

Engine& Engine::get() {
    if (!gInstance) {
        std::fprintf(stderr, "engine: asked for the engine before it exists or after it ended\n");
        std::abort();
    }
    return *gInstance;
}
Engine* Engine::current() {
    return gInstance;
}

Engine::Engine(EngineServices s)
    : renderer_(std::move(s.renderer)),
      text_(std::move(s.text)),
      assetDir_(std::move(s.assetDir)),
      random_(s.seed),
      services_{actions_, scheduler_, events_,
                [this](std::unique_ptr<Node> node) { retire(std::move(node)); },
                [this] {
                    const View* view = director_.view();
                    return view ? view->designResolution() : Size{};
                }} {
    gInstance = this;
    director_.setServices(&services_);
    events_.setInputScene([this] { return director_.inputScene(); });
    frames_ = std::make_unique<SpriteFrameCache>(*renderer_, assetDir_);
    audio_ = std::make_unique<AudioEngine>(assetDir_, s.audioDevice);
    store_ = std::make_unique<KeyValueStore>(s.storePath);
    host_ = s.host ? std::move(s.host) : std::make_unique<HostServices>();
}

Engine::~Engine() {
    // Scenes first: their nodes unregister from the managers as they go.
    director_.releaseAll();
    retired_.clear();
    actions_.collect();
    host_.reset();
    gInstance = nullptr;
}

void Engine::queueTouch(TouchPhase phase, const Touch& touch) {
    input_.push_back({false, phase, touch, KeyCode::None});
}

void Engine::queueKeyReleased(KeyCode key) {
    input_.push_back({true, TouchPhase::Began, Touch{}, key});
}

void Engine::retire(std::unique_ptr<Node> node) {
    retired_.push_back(std::move(node));
}

void Engine::deliverInput() {
    auto events = std::move(input_);
    input_.clear();
    // A claim whose scene stopped running at this frame's scene change is cancelled now,
    // whether or not input comes.
    events_.cancelStaleClaims();
    // One by one, each on the stack the previous one left: once an event has started a fade
    // or ended the game, nothing hears the rest, as a player would expect of a screen that
    // is not there yet.
    for (const InputEvent& e : events) {
        if (director_.isInTransition() || director_.hasPendingTransition() || director_.hasEnded())
            break;
        if (inputObserver_) inputObserver_(frame_, e);
        if (e.isKey)
            events_.dispatchKeyReleased(e.key);
        else
            events_.dispatchTouch(e.phase, e.touch);
    }
}

void Engine::stepFrame(bool draw) {
    actions_.beginFrame(frame_);
    scheduler_.beginFrame(frame_);
    director_.applyPendingChanges();
    deliverInput();
    actions_.update(kFrameTime, director_.runningScene());
    director_.advanceTransition(kFrameTime);
    scheduler_.update(static_cast<float>(kFrameTime));
    if (Scene* running = director_.runningScene())
        if (SceneWorld* world = running->world()) world->step(static_cast<float>(kFrameTime));
    collect();
    if (draw) director_.draw(*renderer_);
    ++frame_;
}

void Engine::collect() {
    // A node's destructor may remove other nodes, which retires them: free in batches until
    // none is left, never clearing the list while it is being added to.
    while (!retired_.empty()) {
        auto batch = std::move(retired_);
        retired_.clear();
        batch.clear();
    }
    actions_.collect();
    director_.collect();
}

}  // namespace engine
