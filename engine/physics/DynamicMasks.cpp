/*
 * Counts, for each bit position, how many dynamic bodies have that bit in each of three masks, so
 * a bit leaves the union only with its last holder. recount() edits these running counts, while
 * mayMeet() reads a snapshot that only update() replaces, so a recount shows in its answers only
 * after the next update().
 */
#include "engine/physics/DynamicMasks.h"

#include <bit>

#include "engine/physics/NativeBody.h"

namespace engine {

void DynamicMasks::Bits::add(uint32_t bits) {
    // `bits & (bits - 1)` drops the lowest set bit: 0b1100 visits bit 2, then bit 3, and zero ends
    // the loop.
    for (; bits; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        if (counts[bit]++ == 0) any |= 1u << bit;
    }
}

void DynamicMasks::Bits::remove(uint32_t bits) {
    for (; bits; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        if (--counts[bit] == 0) any &= ~(1u << bit);
    }
}

void DynamicMasks::recount(NativeBody& n, bool dynamic) {
    // Takes out the stored copies, not the current masks, which may have changed since they were
    // counted.
    countedCategories_.remove(n.countedCategory);
    countedCollisions_.remove(n.countedCollision);
    countedTests_.remove(n.countedContactTest);
    n.countedCategory = dynamic ? n.category : 0;
    n.countedCollision = dynamic ? n.collision : 0;
    n.countedContactTest = dynamic ? n.contactTest : 0;
    countedCategories_.add(n.countedCategory);
    countedCollisions_.add(n.countedCollision);
    countedTests_.add(n.countedContactTest);
}

bool DynamicMasks::update() {
    const uint32_t categories = countedCategories_.any, collisions = countedCollisions_.any,
                   tests = countedTests_.any;
    // Only new bits count: 0b01 to 0b10 grew, 0b11 to 0b01 did not.
    const bool grew =
        (categories & ~categories_) || (collisions & ~collisions_) || (tests & ~tests_);
    categories_ = categories;
    collisions_ = collisions;
    tests_ = tests;
    return grew;
}

bool DynamicMasks::mayMeet(const NativeBody& n) const {
    // Conservative: the bits may come from different bodies.
    return (n.category & tests_) || (n.contactTest & categories_) ||
           ((n.category & collisions_) && (n.collision & categories_));
}

}  // namespace engine
