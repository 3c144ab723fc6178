/*
 * Owns the scenes and decides which one runs, hears input and is drawn. Stack operations move
 * scenes at once, but a scene taken off goes to a waiting list or into a fade instead of being
 * destroyed, as its own code may be making the call. Each frame, applyPendingChanges first settles
 * the running scene, advanceTransition moves a fade on, and collect frees the scenes that have
 * left. Drawing shows either the running scene or the fade over the stack's top.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
constexpr int kTileCols = 12;
constexpr int kTileRows = 20;
}  // namespace

// The fade owns the outgoing scene, already off the stack; the stack owns the incoming one, so
// that pointer is only borrowed.
struct Director::Transition {
    std::unique_ptr<Scene> outgoing;
    Scene* incoming = nullptr;
    double duration = 0;
    double elapsed = 0;
    bool finished = false;
    std::shared_ptr<Texture> snapshot;
};

Director::Director() = default;
Director::~Director() {
    releaseAll();
}

void Director::take(Scene& scene) {
    if (services_) scene.adoptServices(*services_);
}

// The pointer does not own the scene, so it must be moved on before that scene is freed.
void Director::setRunning(Scene* scene) {
    if (running_) running_->setRunning(false);
    running_ = scene;
    if (running_) running_->setRunning(true);
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    pushScene(std::move(scene));
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!stack_.empty()) {
        leaving_.push_back(std::move(stack_.back()));
        stack_.pop_back();
    }
    if (scene) take(*scene);
    stack_.push_back(std::move(scene));
}

void Director::replaceSceneWithTileFade(std::unique_ptr<Scene> scene, float duration) {
    auto t = std::make_unique<Transition>();
    if (!stack_.empty()) {
        t->outgoing = std::move(stack_.back());
        stack_.pop_back();
    }
    if (scene) take(*scene);
    // Read before the move below, which leaves `scene` null.
    t->incoming = scene.get();
    t->duration = duration;
    stack_.push_back(std::move(scene));
    // A second fade asked for before the first began would destroy the first one's outgoing scene
    // at once. With A on the stack, fades to B and then C put A in the waiting list and make B the
    // outgoing scene.
    if (pendingTransition_ && pendingTransition_->outgoing)
        leaving_.push_back(std::move(pendingTransition_->outgoing));
    pendingTransition_ = std::move(t);
}

void Director::pushScene(std::unique_ptr<Scene> scene) {
    if (scene) take(*scene);
    stack_.push_back(std::move(scene));
}

void Director::popScene() {
    if (stack_.empty()) return;
    leaving_.push_back(std::move(stack_.back()));
    stack_.pop_back();
    // Only removing the last scene ends the game; a pop on an already empty stack returns above.
    if (stack_.empty()) ended_ = true;
}

void Director::popToRootScene() {
    while (stack_.size() > 1) {
        leaving_.push_back(std::move(stack_.back()));
        stack_.pop_back();
    }
}

void Director::end(int exitCode) {
    ended_ = true;
    // A failure is not undone by a later, ordinary end in the same frame.
    if (exitCode != 0) exitCode_ = exitCode;
}

void Director::applyPendingChanges() {
    // A fade finished during one frame is still drawn in it and dropped here at the start of the
    // next, when the top scene can begin to run.
    if (transition_ && transition_->finished) {
        leaving_.push_back(std::move(transition_->outgoing));
        transition_.reset();
    }
    if (pendingTransition_) {
        if (transition_ && transition_->outgoing)
            leaving_.push_back(std::move(transition_->outgoing));
        transition_ = std::move(pendingTransition_);
    }
    Scene* top = stack_.empty() ? nullptr : stack_.back().get();
    if (transition_) {
        // A later stack operation supersedes the fade's scene: the fade still plays.
        setRunning(nullptr);
        return;
    }
    // The observer hears only a change to an actual scene. After a fade the running scene is null,
    // so the new top counts as a change.
    if (top != running_) {
        setRunning(top);
        if (running_ && observer_) observer_(*running_);
    }
}

Scene* Director::inputScene() const {
    if (transition_ || pendingTransition_ || stack_.empty() || ended_) return nullptr;
    return stack_.back().get();
}

void Director::advanceTransition(double dt) {
    if (!transition_ || transition_->finished) return;
    transition_->elapsed += dt;
    // Summed frame times can land just under the duration: 30 steps of 1/60 may not reach exactly
    // 0.5. The small margin saves an extra frame.
    if (transition_->elapsed + 1e-9 >= transition_->duration) transition_->finished = true;
}

float Director::tileFadeOpacity(int i, int j, int cols, int rows, float t) {
    // Each tile fades over half the transition; its start moves from the bottom-left tile
    // (at 0) to the top-right one (at half-time).
    float diagonal = static_cast<float>(i + j) / static_cast<float>(std::max(1, cols + rows - 2));
    // On 12 by 20 tiles the diagonal divides by 30. At t = 0.75 the bottom-left tile (start 0) has
    // gone, while the top-right one (start 0.5) is at opacity 0.5.
    float start = 0.5f * diagonal;
    float p = std::clamp((t - start) / 0.5f, 0.0f, 1.0f);
    return 1.0f - p;
}

void Director::draw(Renderer& renderer) {
    if (view_) renderer.setDesignSize(view_->designResolution());
    renderer.beginFrame({0, 0, 0, 255});
    if (transition_) {
        Scene* under = stack_.empty() ? nullptr : stack_.back().get();
        if (under) under->visit(renderer, Affine::identity());
        Scene* over = transition_->outgoing.get();
        // A fade of no length counts as complete, which also avoids dividing by zero.
        const float t = transition_->duration > 0
                            ? static_cast<float>(transition_->elapsed / transition_->duration)
                            : 1.0f;
        // At the fade's last frame every tile has gone: the outgoing scene's picture would
        // be drawn for nothing.
        bool anyShows = false;
        for (int j = 0; j < kTileRows && !anyShows; ++j)
            for (int i = 0; i < kTileCols && !anyShows; ++i)
                anyShows = tileFadeOpacity(i, j, kTileCols, kTileRows, t) > 0;
        if (over && anyShows) {
            // Taken once, at the first draw that needs it, and reused for the rest of the fade,
            // since the outgoing scene no longer runs.
            if (!transition_->snapshot)
                transition_->snapshot =
                    renderer.renderToTexture([&] { over->visit(renderer, Affine::identity()); });
            const Texture* tex = transition_->snapshot.get();
            // The scene spans the design area.
            const Size design = over->contentSize();
            // Tile sizes are kept twice: in design points for placing the quads and in texture
            // pixels for the source rectangles, as the snapshot may have another resolution.
            float tw = design.width / kTileCols, th = design.height / kTileRows;
            float pw = static_cast<float>(tex->width()) / kTileCols;
            float ph = static_cast<float>(tex->height()) / kTileRows;
            for (int j = 0; j < kTileRows; ++j) {
                for (int i = 0; i < kTileCols; ++i) {
                    float a = tileFadeOpacity(i, j, kTileCols, kTileRows, t);
                    if (a <= 0) continue;
                    float x = i * tw, y = j * th;
                    // Rows count up from the bottom but texture rows down from the top: j = 0
                    // reads from 19 * ph, the picture's lowest strip.
                    Rect uv{i * pw, (kTileRows - 1 - j) * ph, pw, ph};
                    renderer.drawQuad(tex, {Vec2{x, y}, {x + tw, y}, {x + tw, y + th}, {x, y + th}},
                                      uv,
                                      {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
                }
            }
        }
    } else if (running_) {
        running_->visit(renderer, Affine::identity());
    }
    renderer.endFrame();
}

void Director::collect() {
    // A scene that left the stack may still be the running one until the next frame starts.
    std::erase_if(leaving_,
                  [this](const std::unique_ptr<Scene>& s) { return s.get() != running_; });
}

void Director::releaseAll() {
    // First, so that the running pointer never refers to a scene destroyed below.
    setRunning(nullptr);
    transition_.reset();
    pendingTransition_.reset();
    leaving_.clear();
    while (!stack_.empty()) stack_.pop_back();
}

}  // namespace engine
