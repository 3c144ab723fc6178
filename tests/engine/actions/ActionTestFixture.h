#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "tests/support/TestEngine.h"

namespace actions_test {

// A node that reports when it is really freed (not just detached).
struct TrackedNode : engine::Node {
    explicit TrackedNode(bool* freed) : freed_(freed) {}
    ~TrackedNode() override { *freed_ = true; }
    bool* freed_;
};

// Records every progress value it is given, so a test sees the curve an ease hands on.
struct ProgressProbe : engine::FiniteTimeAction {
    ProgressProbe(double duration, std::vector<float>* seen)
        : FiniteTimeAction(duration), seen_(seen) {}
    void update(float t) override { seen_->push_back(t); }
    std::vector<float>* seen_;
};

// A running scene with one layer and one node on it, driven frame by frame. frame() counts
// the frames stepped since the fixture was made ready, so an action run before the first
// step() begins in frame 1.
class ActionTest : public ::testing::Test {
  protected:
    ActionTest() {
        auto scene = engine::Scene::create();
        scene_ = scene.get();
        layer_ = scene_->addChild(engine::Layer::create());
        node_ = layer_->addChild(engine::Node::create());
        engine_->director().runWithScene(std::move(scene));
        engine_->stepFrame(false);  // the scene becomes the running one
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine_->stepFrame(false);
            ++frame_;
        }
    }
    // Steps until `done` holds and returns that frame, or -1 after `limit` frames.
    int stepUntil(const std::function<bool()>& done, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            step();
            if (done()) return frame_;
        }
        return -1;
    }
    int frame() const { return frame_; }
    // A call that notes the frame it ran in.
    std::unique_ptr<engine::CallFunc> noteFrame(std::vector<int>* frames) {
        return engine::CallFunc::create([this, frames] { frames->push_back(frame_ + 1); });
    }

    std::unique_ptr<engine::Engine> engine_ = testing_support::makeTestEngine();
    engine::Scene* scene_ = nullptr;
    engine::Layer* layer_ = nullptr;
    engine::Node* node_ = nullptr;

  private:
    int frame_ = 0;
};

}  // namespace actions_test
