#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

// Nodes without bodies (the physics side is in tests/engine/physics/SharedSpinTest.cpp): a
// shared spin turns each as its own RepeatForever(RotateBy) would, bit for bit, across the
// restarts of the cycle, while some run other actions, stop, leave or are turned from outside.
TEST(SharedSpinWithoutBodies, TurnsEachNodeAsItsOwnSpinWould) {
    auto play = [](bool shared) {
        auto engine = testing_support::makeTestEngine();
        auto scene = Scene::create();
        Layer* layer = scene->addChild(Layer::create());
        engine->director().runWithScene(std::move(scene));
        engine->stepFrame(false);
        std::vector<Node*> nodes;
        for (int i = 0; i < 20; ++i) nodes.push_back(layer->addChild(Node::create()));
        // A spin of an odd period, so that the cycles end between frames.
        const SharedSpin spin(0.7, -250);
        for (Node* n : nodes) {
            if (shared)
                spin.runOn(*n);
            else
                n->runAction(RepeatForever::create(RotateBy::create(0.7, -250)));
        }
        std::vector<std::string> seen;
        for (int frame = 0; frame < 130; ++frame) {
            if (frame == 9) nodes[3]->runAction(RotateBy::create(0.25, 40));
            if (frame == 17) nodes[5]->setRotation(12.5f);
            if (frame == 30) {
                nodes[7]->removeFromParent();
                nodes[7] = nullptr;
            }
            if (frame == 44) nodes[11]->stopAllActions();
            engine->stepFrame(false);
            std::string line;
            for (Node* n : nodes)
                line += n ? std::to_string(std::bit_cast<uint32_t>(n->rotation())) + "/" +
                                std::to_string(n->numberOfRunningActions()) + " "
                          : "- ";
            seen.push_back(line);
        }
        return seen;
    };
    const std::vector<std::string> own = play(false);
    const std::vector<std::string> shared = play(true);
    ASSERT_EQ(own.size(), shared.size());
    for (size_t i = 0; i < own.size(); ++i) ASSERT_EQ(own[i], shared[i]) << "frame " << i;
    EXPECT_NE(own.front(), own.back()) << "they turned";
}
