/*
 * Renders single nodes of a prepared match to JSON and searches the text for exact key and value
 * pairs. The fixture supplies the nodes, and the dumper works from the application's registration,
 * so the keys are tested as a real dump would carry them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/platform/JsonWriter.h"
#include "engine/platform/SceneDumper.h"
#include "tests/game/match/MatchFixture.h"

using namespace match_test;
using namespace match;

namespace {

std::string dumpOf(const engine::SceneDumper& dumper, const engine::Node& node) {
    engine::JsonWriter json;
    dumper.writeNode(json, node);
    return json.str();
}

// A dump shows a block's hit points (its kind too) and whether a ball is in play.
TEST(MatchDump, BlocksShowTheirHitPointsAndBallsWhetherTheyAreActive) {
    MatchFixture m;
    const engine::AppRegistration app = engine::applicationRegistration();
    const engine::SceneDumper dumper(app);
    m.clearField();
    for (int hp : {7, -1, -2, -3}) {
        const std::string dump = dumpOf(dumper, *m.place(hp, 0, 0));
        // A plain substring search: for 7 it looks for "hitPoints":7, which would also match 70,
        // so the failure message prints the whole dump.
        EXPECT_NE(dump.find("\"hitPoints\":" + std::to_string(hp)), std::string::npos) << dump;
    }
    BallSprite* ball = m.balls()[0];
    EXPECT_NE(dumpOf(dumper, *ball).find("\"active\":false"), std::string::npos);
    ball->setActive(true);
    const std::string dump = dumpOf(dumper, *ball);
    EXPECT_NE(dump.find("\"active\":true"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("hitPoints"), std::string::npos);
    // The guide is neither ball nor block, so the key must be missing altogether, not false.
    EXPECT_EQ(dumpOf(dumper, *m.node(kTagAimGuide)).find("active"), std::string::npos);
}

}  // namespace
