#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/physics/DynamicMasks.h"
#include "engine/physics/NativeBody.h"

using namespace engine;

// Bodies join, leave, turn static or dynamic and change masks at random, with few bits so
// that many share each one; after every change the union taken matches a walk over the
// dynamic bodies, and it reports growth exactly when a bit is new.
TEST(DynamicMasks, TheCountedUnionIsTheUnionOfTheDynamicBodiesMasks) {
    std::mt19937 random(3);
    auto bits = [&] { return static_cast<uint32_t>(random() & random() & 0x1f); };
    struct Body {
        NativeBody native;
        bool dynamic = false;
        bool inWorld = false;
    };
    std::vector<Body> bodies(40);
    DynamicMasks masks;
    uint32_t lastCategories = 0, lastCollisions = 0, lastTests = 0;
    for (int step = 0; step < 5000; ++step) {
        Body& b = bodies[random() % bodies.size()];
        switch (random() % 4) {
            case 0:  // joins with new masks, or leaves
                if (b.inWorld) {
                    masks.recount(b.native, false);
                    b.inWorld = false;
                    break;
                }
                b.native.category = bits();
                b.native.collision = bits();
                b.native.contactTest = bits();
                b.dynamic = random() % 2;
                b.inWorld = true;
                masks.recount(b.native, b.dynamic);
                break;
            case 1:  // turns
                if (!b.inWorld) break;
                b.dynamic = !b.dynamic;
                masks.recount(b.native, b.dynamic);
                break;
            default:  // new masks
                if (!b.inWorld) break;
                b.native.category = bits();
                b.native.collision = bits();
                b.native.contactTest = bits();
                masks.recount(b.native, b.dynamic);
                break;
        }
        uint32_t categories = 0, collisions = 0, tests = 0;
        for (const Body& o : bodies) {
            if (!o.inWorld || !o.dynamic) continue;
            categories |= o.native.category;
            collisions |= o.native.collision;
            tests |= o.native.contactTest;
        }
        const bool grew = (categories & ~lastCategories) || (collisions & ~lastCollisions) ||
                          (tests & ~lastTests);
        ASSERT_EQ(masks.update(), grew) << "step " << step;
        lastCategories = categories;
        lastCollisions = collisions;
        lastTests = tests;
        // A probe for each single bit of each mask tells the union apart bit by bit.
        for (uint32_t bit = 0; bit < 5; ++bit) {
            NativeBody probe;
            probe.contactTest = 1u << bit;
            ASSERT_EQ(masks.mayMeet(probe), (categories >> bit & 1) != 0) << "step " << step;
            probe.contactTest = 0;
            probe.category = 1u << bit;
            ASSERT_EQ(masks.mayMeet(probe), (tests >> bit & 1) != 0) << "step " << step;
        }
    }
}
