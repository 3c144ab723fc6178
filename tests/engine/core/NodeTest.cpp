/*
 * Checks the node tree: the order of children, when removed nodes are freed, transforms, default
 * sizes and class names. Order is tested on bare nodes, by hand and against a simple model driven
 * by seeded random steps. Lifetime and layer size need a scene handed to the director, since the
 * first depends on frames passing and the second on the view's design size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Counts its own destruction, to tell "detached" from "freed".
struct Tracked : Node {
    // The counter is borrowed, so it must outlive the node, including one whose freeing waits for
    // a later frame.
    explicit Tracked(int* freed) : freed_(freed) {}
    ~Tracked() override { ++*freed_; }
    int* freed_;
};

class NodeTest : public ::testing::Test {
  protected:
    std::unique_ptr<Engine> engine_ = testing_support::makeTestEngine();
};

// Tags stand in for the nodes, so an order can be compared as a plain list.
std::vector<int> tagsOf(const Node& n) {
    std::vector<int> tags;
    for (Node* c : n.children()) tags.push_back(c->tag());
    return tags;
}

}  // namespace

TEST_F(NodeTest, ChildrenAreOrderedByZThenInsertion) {
    auto parent = Node::create();
    parent->addChild(Node::create(), 1, 10);
    parent->addChild(Node::create(), -1, 11);
    parent->addChild(Node::create(), 1, 12);
    parent->addChild(Node::create(), 0, 13);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{11, 13, 10, 12}));

    // A re-ordered child comes last among the siblings of its new z.
    parent->getChildByTag(10)->setLocalZOrder(-1);
    // Tag 10 leaves z 1 for z -1, where 11 already is, and so lands just behind it.
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{11, 10, 13, 12}));
}

// Children find their place by a binary search over the draw order: checked against the
// plain rule (by z, then by when each came or was last re-ordered) through many additions,
// re-orderings (to the same z too) and removals among few z values, so that ties abound.
TEST_F(NodeTest, DrawOrderIsByZThenArrivalThroughAddsReordersAndRemovals) {
    // One child as the plain rule sees it; arrival comes from a counter that only grows, so no two
    // entries tie.
    struct Expected {
        int tag, z;
        long arrival;
    };
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto parent = Node::create();
        std::vector<Expected> model;
        long arrivals = 0;
        int nextTag = 0;
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        for (int step = 0; step < 3000; ++step) {
            // An empty model forces an addition, since the other operations would ask pick for an
            // index out of none. Otherwise half the steps add, three in ten re-order and two in
            // ten remove.
            const int op = model.empty() ? 0 : pick(10);
            if (op < 5) {
                const int z = pick(5) - 2;
                parent->addChild(Node::create(), z, nextTag);
                // The post-increment records the tag just given to the child and then moves on, so
                // no tag is used twice within a seed.
                model.push_back({nextTag++, z, arrivals++});
            } else if (op < 8) {
                Expected& e = model[static_cast<size_t>(pick(static_cast<int>(model.size())))];
                const int z = pick(5) - 2;
                parent->getChildByTag(e.tag)->setLocalZOrder(z);
                // A changed z takes a fresh arrival number, which puts the child behind its new
                // siblings.
                if (z != e.z) e = {e.tag, z, arrivals++};  // the same z keeps its place
            } else {
                const size_t i = static_cast<size_t>(pick(static_cast<int>(model.size())));
                parent->removeChildByTag(model[i].tag);
                model.erase(model.begin() + static_cast<long>(i));
            }
            // std::sort need not keep equal elements in order, but unique arrivals leave none
            // equal.
            std::sort(model.begin(), model.end(), [](const Expected& a, const Expected& b) {
                return a.z != b.z ? a.z < b.z : a.arrival < b.arrival;
            });
            std::vector<int> expected;
            for (const Expected& e : model) expected.push_back(e.tag);
            ASSERT_EQ(tagsOf(*parent), expected) << "after step " << step;
            ASSERT_EQ(parent->childCount(), model.size()) << "after step " << step;
        }
        // Goes through every tag handed out, so lookup by tag is checked for removed children as
        // well as for those that remain.
        for (int tag = 0; tag < nextTag; ++tag) {
            const bool kept = std::any_of(model.begin(), model.end(),
                                          [&](const Expected& e) { return e.tag == tag; });
            ASSERT_EQ(parent->getChildByTag(tag) != nullptr, kept) << "tag " << tag;
        }
        parent->removeAllChildren();
        EXPECT_EQ(parent->childCount(), 0u);
        EXPECT_TRUE(parent->children().empty());
    }
}

TEST_F(NodeTest, RemovedNodeIsDetachedAtOnceAndFreedAtTheSafePoint) {
    auto scene = Scene::create();
    int freed = 0;
    // The raw pointer stays usable after the scene is moved to the director, because the tree
    // still owns the node.
    Node* child = scene->addChild(std::make_unique<Tracked>(&freed), 0, 5);
    child->addChild(std::make_unique<Tracked>(&freed));
    engine_->director().runWithScene(std::move(scene));
    testing_support::stepFrames(*engine_, 1);

    Scene* running = engine_->director().runningScene();
    child->removeFromParent();
    EXPECT_EQ(running->getChildByTag(5), nullptr);
    // Reading child here relies on the delayed freeing; after the next frame the pointer dangles.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(freed, 0) << "freed before the frame's safe point";
    testing_support::stepFrames(*engine_, 1);
    EXPECT_EQ(freed, 2) << "the node and its child go together";
}

TEST_F(NodeTest, TransformsFollowAnchorRotationAndScale) {
    auto parent = Node::create();
    parent->setContentSize({100, 50});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition({200, 300});
    parent->setRotation(90);  // clockwise
    parent->setScale(2, 1);
    Node* child = parent->addChild(Node::create());
    // The parent's anchor is its centre, (50, 25) in its own space, and that point sits at (200,
    // 300) in the world.
    child->setPosition({60, 25});  // 10 right of the parent's centre

    // Right of centre, scaled by 2, then turned clockwise a quarter: straight down.
    Vec2 world = child->convertToWorldSpace({0, 0});
    // The offset of 10 becomes 20 by the x scale, then points down, giving (200, 280).
    EXPECT_NEAR(world.x, 200, 1e-3);
    EXPECT_NEAR(world.y, 300 - 20, 1e-3);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);

    // Scaling makes the box 200 by 50 and the quarter turn swaps the sides. With 50 across and
    // centred on x 200, its left edge is at 175.
    Rect box = parent->boundingBox();
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    EXPECT_NEAR(box.minX(), 175, 1e-3);
}

TEST_F(NodeTest, SpritesAndLayersHaveTheirDefaultAnchorsAndSizes) {
    auto sprite = Sprite::create();
    sprite->setTextureRect({0, 0, 30, 20});
    EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->contentSize(), Size(30, 20));
    // A layer spans the design area the application states, once its scene is the director's.
    engine_->director().view()->setDesignResolution({320, 560}, ResolutionPolicy::ExactFit);
    auto scene = Scene::create();
    Layer* layer = scene->addChild(Layer::create());
    EXPECT_EQ(layer->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layer->contentSize(), Size(0, 0));
    // The size is there as soon as the scene is handed over; no frame has to pass first.
    engine_->director().runWithScene(std::move(scene));
    EXPECT_EQ(layer->contentSize(), Size(320, 560));
    EXPECT_EQ(layer->scene()->contentSize(), Size(320, 560));
    // An unknown frame name gives a null pointer, so callers must check before using the sprite.
    EXPECT_EQ(Sprite::createWithSpriteFrameName(engine_->frames(), "no-such-frame.png"), nullptr);
}

TEST_F(NodeTest, KindNameIsTheClassWithoutTheEngineNamespace) {
    EXPECT_EQ(Layer::create()->kindName(), "Layer");
    int freed = 0;
    Tracked t(&freed);
    // Only the engine's own prefix is dropped; a class from another namespace keeps its qualifier.
    EXPECT_EQ(t.kindName(), "(anonymous namespace)::Tracked");
}
