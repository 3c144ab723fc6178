#include "engine/platform/Trace.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

namespace {

// A scene line is on disk as soon as the scene runs, while the trace is still open: the
// window tests watch the file to learn which screen the game shows before they click on.
TEST(Trace, ASceneLineReachesTheFileWhileTheTraceIsOpen) {
    testing_support::TempDir dir;
    const std::string path = dir.path("trace.jsonl");
    std::string error;
    std::unique_ptr<engine::Trace> trace = engine::Trace::open(path, {}, error);
    ASSERT_TRUE(trace) << error;
    ASSERT_EQ(trace->start(), "");
    auto e = testing_support::makeTestEngine();
    trace->attach(*e, [&e] { return e->frameIndex(); });

    e->director().runWithScene(engine::Scene::create());
    testing_support::stepFrames(*e, 3);
    auto next = engine::Scene::create();
    next->addChild(engine::Layer::create());
    e->director().replaceScene(std::move(next));
    testing_support::stepFrames(*e, 2);

    const std::string text = testing_support::readFile(path);
    EXPECT_NE(text.find("{\"frame\":0,\"type\":\"scene\",\"name\":\"Scene\"}\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"type\":\"scene\",\"name\":\"Layer\"}\n"), std::string::npos) << text;
    trace->detach();
    EXPECT_TRUE(trace->close());
}

}  // namespace
