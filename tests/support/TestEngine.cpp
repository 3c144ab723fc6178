#include "tests/support/TestEngine.h"

#include "engine/platform/headless/HeadlessServices.h"

namespace testing_support {

std::unique_ptr<engine::Engine> makeTestEngine(const std::string& storePath, uint64_t seed) {
    return engine::Engine::create(engine::makeHeadlessServices(QZ_ASSET_DIR, storePath, seed));
}

void stepFrames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.stepFrame(false);
}

}  // namespace testing_support
