// Every way from one screen to another, one row each: what triggers it, whether it clicks,
// what it does to the scene stack and which screen runs after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "state/GameData.h"
#include "tests/game/screens/ScreenFixture.h"

using namespace screens_test;
using engine::Vec2;

namespace {

class ScreenFlow : public ScreenFixture {
  public:
    using ScreenFixture::back;
    using ScreenFixture::step;
    using ScreenFixture::tap;
    // --- reaching each screen the way a player does ---
    void launch() { ASSERT_TRUE(app_.applicationDidFinishLaunching()); }
    void splash() {
        launch();
        step();
    }
    void title() {
        splash();
        step(91);
        ASSERT_EQ(running(), "Scene_Title");
    }
    void quit() {
        title();
        back();
        ASSERT_EQ(running(), "Scene_Quit");
    }
    void match() {
        title();
        tap({240, 255});
        ASSERT_EQ(running(), "Scene_Game");
    }
    void pause() {
        match();
        beneath_ = engine_->director().runningScene();
        tap({50, 50});
        ASSERT_EQ(running(), "Scene_Pause");
    }
    // A block brought down to the danger line ends the match, as a descent would.
    void gameOver() {
        match();
        engine::Node* block = layer()->getChildByTag(101);
        ASSERT_NE(block, nullptr);
        block->setPosition(block->position().x, 170);
        step();
    }
    void result() {
        gameOver();
        step(60);
        ASSERT_EQ(running(), "Scene_Result");
    }
    void resultWithButtons() {
        result();
        step(91);
        ASSERT_FALSE(findAll<engine::Menu>(layer()).empty());
    }
    // The fifth match in a row since the title, with a new best score.
    void review() {
        result();
        g_Data.stageCount = 4;
        g_Data.newBestScore = true;
        beneath_ = engine_->director().runningScene();
        step(91);
        ASSERT_EQ(running(), "Scene_Review");
    }

    AppDelegate app_;
    // The screen a pushed one covers.
    engine::Scene* beneath_ = nullptr;
};

struct Row {
    const char* from;
    const char* trigger;
    void (ScreenFlow::*reach)();
    std::function<void(ScreenFlow&)> act;
    int clicks;
    const char* operation;  // run, push, pop, replace, replace (fade), end, pop+replace
    const char* to;         // the layer class running after; nullptr when the app ends
};

std::function<void(ScreenFlow&)> tapAt(Vec2 at) {
    return [at](ScreenFlow& f) { f.tap(at); };
}
std::function<void(ScreenFlow&)> backKey() {
    return [](ScreenFlow& f) { f.back(); };
}
std::function<void(ScreenFlow&)> wait(int frames) {
    return [frames](ScreenFlow& f) { f.step(frames); };
}

const Row kRows[] = {
    {"(launch)", "launching finished", nullptr, [](ScreenFlow& f) { f.splash(); }, 0, "run",
     "Scene_First"},
    {"splash", "1.0 s after its creation", &ScreenFlow::splash, wait(61), 0, "replace (fade)",
     "Scene_Title"},
    {"title", "start button", &ScreenFlow::title, tapAt({240, 255}), 0, "replace", "Scene_Game"},
    {"title", "back key", &ScreenFlow::title, backKey(), 1, "replace", "Scene_Quit"},
    {"quit", "yes button", &ScreenFlow::quit, tapAt({314, 260}), 0, "end", nullptr},
    {"quit", "no button", &ScreenFlow::quit, tapAt({166, 260}), 1, "replace", "Scene_Title"},
    {"quit", "back key", &ScreenFlow::quit, backKey(), 1, "replace", "Scene_Title"},
    {"match", "pause button", &ScreenFlow::match, tapAt({50, 50}), 1, "push", "Scene_Pause"},
    {"match", "back key", &ScreenFlow::match, backKey(), 1, "push", "Scene_Pause"},
    {"match", "pause button once the match is over", &ScreenFlow::gameOver, tapAt({50, 50}), 0,
     "none", "Scene_Game"},
    {"match", "back key once the match is over", &ScreenFlow::gameOver, backKey(), 0, "none",
     "Scene_Game"},
    {"pause", "close button", &ScreenFlow::pause, tapAt({380, 550}), 1, "pop", "Scene_Game"},
    {"pause", "continue button", &ScreenFlow::pause, tapAt({240, 320}), 1, "pop", "Scene_Game"},
    {"pause", "back key", &ScreenFlow::pause, backKey(), 1, "pop", "Scene_Game"},
    // The match goes with the pause screen rather than staying beneath the title.
    {"pause", "exit button", &ScreenFlow::pause, tapAt({240, 400}), 1, "pop+replace",
     "Scene_Title"},
    {"match", "game over, 0.9 s after the banner starts", &ScreenFlow::gameOver, wait(55), 0,
     "replace", "Scene_Result"},
    {"result", "close button", &ScreenFlow::resultWithButtons, tapAt({380, 550}), 1, "replace",
     "Scene_Title"},
    {"result", "back key", &ScreenFlow::result, backKey(), 1, "replace", "Scene_Title"},
    {"result", "retry button", &ScreenFlow::resultWithButtons, tapAt({240, 320}), 0, "replace",
     "Scene_Game"},
    {"result", "buttons built, review conditions hold", &ScreenFlow::result,
     [](ScreenFlow& f) {
         g_Data.stageCount = 4;
         g_Data.newBestScore = true;
         f.step(91);
     },
     0, "push", "Scene_Review"},
    {"review", "close button", &ScreenFlow::review, tapAt({380, 500}), 1, "pop", "Scene_Result"},
    // The result screen's own back key hears it too and leaves for the title.
    {"review", "back key", &ScreenFlow::review, backKey(), 2, "pop+replace", "Scene_Title"},
    {"review", "review button", &ScreenFlow::review, tapAt({240, 265}), 0, "pop", "Scene_Result"},
};

}  // namespace

TEST_F(ScreenFlow, EveryRowOfTheTable) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.from) + ", " + row.trigger);
        restart(false);
        resetGameData();
        beneath_ = nullptr;
        if (row.reach) (this->*row.reach)();
        if (HasFatalFailure()) return;

        const size_t depthBefore = depth();
        engine::Scene* before = engine_->director().runningScene();
        takeLog();
        row.act(*this);
        bool faded = false;
        for (int i = 0; i < 100 && engine_->director().isInTransition(); ++i) {
            faded = true;
            step();
        }
        if (faded) step();
        const std::vector<std::string> log = takeLog();
        const size_t depthAfter = depth();
        engine::Scene* after = engine_->director().runningScene();

        EXPECT_EQ(std::count(log.begin(), log.end(), "sound s_click.wav"), row.clicks);
        const std::string to = row.to ? row.to : "";
        if (row.to) {
            EXPECT_EQ(running(), to);
        }
        const bool changed = std::find(log.begin(), log.end(), "scene " + to) != log.end();
        std::string operation = "?";
        if (engine_->director().hasEnded())
            operation = "end";
        else if (depthBefore == 0 && depthAfter == 1)
            operation = "run";
        else if (after == before && !changed)
            operation = "none";
        else if (depthAfter == depthBefore + 1)
            operation = "push";
        else if (depthAfter + 1 == depthBefore && after == beneath_)
            operation = "pop";  // the covered screen itself runs again
        else if (depthAfter + 1 == depthBefore && depthAfter == 1)
            operation = "pop+replace";
        else if (depthAfter == depthBefore && after != before)
            operation = faded ? "replace (fade)" : "replace";
        EXPECT_EQ(operation, row.operation) << "depth " << depthBefore << " to " << depthAfter;
    }
}

// The count toward the review prompt runs over results that follow each other through the
// retry button; a visit to the title starts it again, because the title reloads what is
// stored and only 0 is ever stored. The fifth result in a row opens the prompt only with a
// new best score, and the sixth with one does.
TEST_F(ScreenFlow, TheReviewPromptComesOnTheRightResultOfAStreakAndOnce) {
    title();
    tap({240, 255});
    struct Result {
        bool newBest;
        bool viaTitle;  // reached from the title rather than through retry
        int countAfter;
        bool prompt;
    };
    const Result results[] = {
        {true, true, 1, false},   {false, false, 2, false}, {false, false, 3, false},
        {true, true, 1, false},   {false, false, 2, false}, {false, false, 3, false},
        {false, false, 4, false}, {false, false, 5, false}, {true, false, 0, true},
        {true, false, 0, false},
    };
    for (size_t i = 0; i < std::size(results); ++i) {
        SCOPED_TRACE(i);
        const Result& r = results[i];
        if (i > 0) {
            if (r.viaTitle) {
                tap({380, 550});  // close
                ASSERT_EQ(running(), "Scene_Title");
                EXPECT_EQ(g_Data.stageCount, 0);
                tap({240, 255});
            } else {
                tap({240, 320});  // retry
            }
        }
        ASSERT_EQ(running(), "Scene_Game");
        engine::Node* block = layer()->getChildByTag(101);
        ASSERT_NE(block, nullptr);
        block->setPosition(block->position().x, 170);
        step(61);
        ASSERT_EQ(running(), "Scene_Result");
        g_Data.newBestScore = r.newBest;  // as the match would have left it
        step(91);
        EXPECT_EQ(g_Data.stageCount, r.countAfter);
        EXPECT_EQ(running(), r.prompt ? "Scene_Review" : "Scene_Result");
        if (r.prompt) tap({380, 500});  // closed without reviewing
    }
    EXPECT_TRUE(storedBool("QBreviewShown", false));
}

// Each of the four screens that take over the input silences the one it replaced: the
// match's touch handlers do not outlive it on the result screen (a touch there would reach
// a freed match), and a single back key there is heard once.
TEST_F(ScreenFlow, TheResultScreenHearsNothingOfTheMatchItReplaced) {
    result();
    step(91);
    takeLog();
    for (Vec2 at : {Vec2{240, 700}, Vec2{60, 600}, Vec2{400, 120}}) {
        engine_->queueTouch(engine::TouchPhase::Began, {0, at});
        step();
        engine_->queueTouch(engine::TouchPhase::Moved, {0, at + Vec2{10, -30}});
        step();
        engine_->queueTouch(engine::TouchPhase::Ended, {0, at + Vec2{10, -30}});
        step(30);
    }
    EXPECT_EQ(takeLog(), std::vector<std::string>{}) << "nothing heard the touches";
    EXPECT_EQ(running(), "Scene_Result");
    back();
    const std::vector<std::string> log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "sound s_click.wav"), 1);
    EXPECT_EQ(running(), "Scene_Title");
}
