/*
 * Builds engines on headless services given the same 480 by 800 size as the view's design
 * resolution, then steps them on request.
 */
#include "tests/support/TestEngine.h"

#include "engine/platform/headless/HeadlessServices.h"

namespace testing_support {

std::unique_ptr<engine::Engine> makeTestEngine(const std::string& storePath, uint64_t seed) {
    auto e = engine::Engine::create(engine::makeHeadlessServices(
        QZ_ASSET_DIR, storePath, seed, static_cast<int>(kDesignArea.width),
        static_cast<int>(kDesignArea.height)));
    stateDesignArea(*e);
    return e;
}

void stateDesignArea(engine::Engine& e) {
    engine::Director& d = e.director();
    // A view already set is kept and only has its resolution stated again.
    if (!d.view()) d.setView(std::make_unique<engine::View>("test"));
    d.view()->setDesignResolution(kDesignArea, engine::ResolutionPolicy::ExactFit);
}

void stepFrames(engine::Engine& e, int n) {
    // Zero or a negative n steps nothing.
    for (int i = 0; i < n; ++i) e.stepFrame(false);
}

}  // namespace testing_support
