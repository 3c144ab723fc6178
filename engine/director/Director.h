#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/director/View.h"

namespace engine {

class Renderer;
class Scene;
struct NodeServices;

// The scene stack. Stack operations take effect on the stack at once; the running scene
// changes at the start of the next frame, in order. Only the running scene gets per-frame
// steps, actions and a physics step; a covered scene is suspended whole.
class Director {
  public:
    Director();
    ~Director();
    // What the scenes this director takes hand down to their nodes (the engine's).
    void setServices(NodeServices* services) { services_ = services; }

    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene);
    // Replaces through a tile fade: the old scene's tiles fade out from the bottom-left
    // corner to the top-right one over `duration`, showing the new scene beneath. Neither
    // scene runs during the fade; the new one becomes the running scene after it.
    void replaceSceneWithTileFade(std::unique_ptr<Scene> scene, float duration);
    void pushScene(std::unique_ptr<Scene> scene);
    void popScene();
    // Pops every scene above the bottom one, which then runs again; with a replace straight
    // after, the new scene is left alone on the stack.
    void popToRootScene();
    // Asks the platform to stop the main loop and leave; the scenes go with the engine.
    // A non-zero `exitCode` is the program's status: the game could not go on.
    void end(int exitCode = 0);
    bool hasEnded() const { return ended_; }
    int exitCode() const { return exitCode_; }

    Scene* runningScene() const { return running_; }
    // The scene that hears input now: the top of the stack as the last stack operation left
    // it, or none while a fade is under way or pending. Between frames it is the running
    // scene; within one frame's input it follows each event's stack operations, so that
    // the next event goes where the player would expect.
    Scene* inputScene() const;
    size_t stackDepth() const { return stack_.size(); }
    bool isInTransition() const { return transition_ != nullptr; }
    // A fade asked for that starts at the next frame.
    bool hasPendingTransition() const { return pendingTransition_ != nullptr; }
    // Opacity (0 to 1) of the outgoing scene's tile (column i of cols, row j of rows, from
    // the bottom left) at fade progress t in [0, 1].
    static float tileFadeOpacity(int i, int j, int cols, int rows, float t);

    // --- view and frame loop settings ---
    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> view) { view_ = std::move(view); }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool displayStats() const { return displayStats_; }
    // Background and foreground: the platform steps no frame while stopped.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Called when a scene becomes the running one (traces, tests).
    void setSceneObserver(std::function<void(Scene&)> observer) { observer_ = std::move(observer); }

    // --- used by the engine's frame loop ---
    void applyPendingChanges();
    void advanceTransition(double dt);
    void draw(Renderer& renderer);
    // Frees scenes that left the stack once nothing can still be running in them.
    void collect();
    void releaseAll();

  private:
    struct Transition;
    // Each scene the director takes gets the services.
    void take(Scene& scene);
    void setRunning(Scene* scene);

    std::vector<std::unique_ptr<Scene>> stack_;
    std::vector<std::unique_ptr<Scene>> leaving_;
    std::unique_ptr<Transition> transition_;
    std::unique_ptr<Transition> pendingTransition_;
    Scene* running_ = nullptr;
    NodeServices* services_ = nullptr;
    std::unique_ptr<View> view_;
    std::function<void(Scene&)> observer_;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
    int exitCode_ = 0;
};

}  // namespace engine
