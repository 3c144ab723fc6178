#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/core/HostServices.h"
#include "engine/core/NodeServices.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

class AudioEngine;
class KeyValueStore;
class Node;
class Renderer;
class SpriteFrameCache;
class TextRasteriser;

// What a platform backend hands the engine.
struct EngineServices {
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TextRasteriser> text;
    std::string assetDir;
    // The settings file; empty keeps settings in memory.
    std::string storePath;
    bool audioDevice = false;
    uint64_t seed = 5489u;
    // The host standing in where no phone's host is loaded; null for a silent one.
    std::unique_ptr<HostServices> host;
};

// The one engine instance: the scene stack, the frame loop and the services every screen
// uses. The platform creates it; tests create one of their own with the headless backend.
class Engine {
  public:
    static constexpr double kFrameTime = 1.0 / 60;

    static std::unique_ptr<Engine> create(EngineServices services);
    // The live instance; only valid while one exists.
    static Engine& get();
    static Engine* current();
    ~Engine();

    Director& director() { return director_; }
    EventDispatcher& events() { return events_; }
    ActionManager& actions() { return actions_; }
    Scheduler& scheduler() { return scheduler_; }
    SpriteFrameCache& frames() { return *frames_; }
    AudioEngine& audio() { return *audio_; }
    KeyValueStore& store() { return *store_; }
    Random& random() { return random_; }
    TextRasteriser& text() { return *text_; }
    Renderer& renderer() { return *renderer_; }
    HostServices& host() { return *host_; }
    const std::string& assetDir() const { return assetDir_; }

    struct InputEvent {
        bool isKey = false;
        TouchPhase phase = TouchPhase::Began;
        Touch touch;
        KeyCode key = KeyCode::None;
    };

    // Input from the platform, delivered at the next frame's input step.
    void queueTouch(TouchPhase phase, const Touch& touch);
    void queueKeyReleased(KeyCode key);
    // Hears each input event as it is delivered, with its frame (the recorder).
    void setInputObserver(std::function<void(uint64_t frame, const InputEvent&)> observer) {
        inputObserver_ = std::move(observer);
    }

    // One frame of exactly 1/60 s: pending scene changes, input, actions, per-frame steps,
    // the running scene's world, freeing removed nodes, then (if asked) drawing.
    void stepFrame(bool draw);
    uint64_t frameIndex() const { return frame_; }

    // Removed nodes are kept here until the frame's safe point.
    void retire(std::unique_ptr<Node> node);

  private:
    explicit Engine(EngineServices services);
    void deliverInput();
    void collect();

    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TextRasteriser> text_;
    std::string assetDir_;
    Random random_;
    ActionManager actions_;
    Scheduler scheduler_;
    EventDispatcher events_;
    std::unique_ptr<SpriteFrameCache> frames_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<KeyValueStore> store_;
    // After the renderer and the store: a host may hold textures and write beside the store.
    std::unique_ptr<HostServices> host_;
    NodeServices services_;
    Director director_;
    std::vector<InputEvent> input_;
    std::function<void(uint64_t, const InputEvent&)> inputObserver_;
    std::vector<std::unique_ptr<Node>> retired_;
    uint64_t frame_ = 0;
};

}  // namespace engine
