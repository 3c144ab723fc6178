/*
 * Tests that both sides of the design size are positive, so one zero side fails it too.
 */
#include "engine/platform/DesignSizeCheck.h"

#include <cstdio>

namespace engine {

bool designSizeStated(const AppRegistration& app) {
    if (app.designSize.width > 0 && app.designSize.height > 0) return true;
    std::fprintf(stderr, "quobalt: the game states no design size to lay its screens out in\n");
    return false;
}

}  // namespace engine
