/*
 * Runs the host bridge's free functions on a desktop build, where the Java VM pointer is null, and
 * checks two separate paths out of them. One is the trace: an observer registered with JniSupport
 * receives each operation's name and arguments. The other is the HostServices object handed to the
 * engine at creation, which answers when it is there. The first test has no engine and looks only
 * at the trace; the second installs a recording host and compares both paths for the same eighteen
 * operations. The observer is shared static state, so each test removes its own before its locals
 * go away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HostServices.h"
#include "engine/director/Engine.h"
#include "engine/jni/JniSupport.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "host/HostBridge.h"
#include "tests/support/TempDir.h"

namespace {

using Arg = engine::JniSupport::HostArg;
using Call = std::pair<std::string, std::vector<Arg>>;

// A desktop run has no VM: every operation does nothing but is still reported (traces see
// every host call), and the sign-in query answers false.
TEST(HostBridgeWithoutHost, EveryOperationIsReportedAndDoesNothing) {
    ASSERT_EQ(engine::JniSupport::javaVM(), nullptr);
    EXPECT_EQ(engine::JniSupport::env(), nullptr);
    std::vector<Call> heard;
    // The lambda holds a reference to the local list, so it must not stay registered after this
    // test returns.
    engine::JniSupport::setHostCallObserver(
        [&](const std::string& op, const std::vector<Arg>& args) { heard.emplace_back(op, args); });

    // Each row pairs a call with the exact report it must cause. Integers are expected as long
    // long, so 77 arrives as 77LL, and an empty string still counts as an argument. The sign-in
    // row checks its answer inside the lambda, because std::function<void()> would drop it.
    const std::vector<std::pair<std::function<void()>, Call>> operations = {
        {[] { EXPECT_FALSE(checkGPGSisSignedIn()); }, {"checkGPGSisSignedIn", {}}},
        {gameServicesSignInJNI, {"gameServicesSignInJNI", {}}},
        {gameServicesSignOutJNI, {"gameServicesSignOutJNI", {}}},
        {showLeaderboardJNI, {"showLeaderboardJNI", {}}},
        {showAchievementJNI, {"showAchievementJNI", {}}},
        {[] { submitBestScoreJNI(77); }, {"submitBestScoreJNI", {Arg(77LL)}}},
        {[] { reportAchievementJNI("QZACH0000000000001"); },
         {"reportAchievementJNI", {Arg(std::string("QZACH0000000000001"))}}},
        {requestAdJNI, {"requestAdJNI", {}}},
        {showBannerAdJNI, {"showBannerAdJNI", {}}},
        {hideBannerAdJNI, {"hideBannerAdJNI", {}}},
        {showMediumAdJNI, {"showMediumAdJNI", {}}},
        {hideMediumAdJNI, {"hideMediumAdJNI", {}}},
        {showIntersAdJNI, {"showIntersAdJNI", {}}},
        {openShareViaJNI, {"openShareViaJNI", {}}},
        {[] { openShareScoreJNI(-3); }, {"openShareScoreJNI", {Arg(-3LL)}}},
        {gotoReviewJNI, {"gotoReviewJNI", {}}},
        {[] { sendEventJNI("a", "시작", ""); },
         {"sendEventJNI", {Arg(std::string("a")), Arg(std::string("시작")), Arg(std::string())}}},
        {gotoMoregameJNI, {"gotoMoregameJNI", {}}},
    };
    ASSERT_EQ(operations.size(), 18u);
    for (const auto& [call, expected] : operations) {
        // Clearing first lets the comparison with a one-element list catch a missing, doubled or
        // extra report.
        heard.clear();
        call();
        EXPECT_EQ(heard, std::vector<Call>{expected});
    }
    // With the observer removed, a further call must still work and leave the list empty.
    engine::JniSupport::setHostCallObserver(nullptr);
    heard.clear();
    gotoReviewJNI();
    EXPECT_TRUE(heard.empty());
}

// The stand-in host the platform gives the engine, noting what it is asked.
class NotingHost : public engine::HostServices {
  public:
    explicit NotingHost(std::vector<std::string>& heard) : heard_(heard) {}
    // Answers true, the opposite of the bridge's answer without a host, so the caller can tell who
    // replied.
    bool isSignedIn() override {
        heard_.push_back("isSignedIn");
        return true;
    }
    void signIn() override { heard_.push_back("signIn"); }
    void signOut() override { heard_.push_back("signOut"); }
    void showBoard(Board b) override {
        heard_.push_back(b == Board::Leaderboard ? "leaderboard" : "achievements");
    }
    void submitScore(int score) override { heard_.push_back("score " + std::to_string(score)); }
    void reportAchievement(const std::string& id) override { heard_.push_back("achieved " + id); }
    // Tests whether a score is present, not its value: 12 gives "share 12", 0 would give "share
    // 0", and no score gives "share".
    void share(std::optional<int> score) override {
        heard_.push_back(score ? "share " + std::to_string(*score) : "share");
    }
    void openReviewPage() override { heard_.push_back("review"); }
    void openMoreGamesPage() override { heard_.push_back("more games"); }
    void sendEvent(const std::string& a, const std::string& b, const std::string& c) override {
        heard_.push_back("event " + a + "/" + b + "/" + c);
    }

  private:
    // Belongs to the test and must outlive the engine that owns this host; there it is declared
    // before the engine.
    std::vector<std::string>& heard_;
};

// With no Java VM the platform's stand-in answers each operation, the ads excepted (the
// desktop shows none); the trace still hears every call.
TEST(HostBridgeWithoutHost, ThePlatformsStandInAnswersEveryOperationButTheAds) {
    ASSERT_EQ(engine::JniSupport::javaVM(), nullptr);
    testing_support::TempDir dir;
    std::vector<std::string> heard;
    engine::EngineServices services =
        engine::makeHeadlessServices("", dir.path("settings"), 1, 480, 800);
    // Has to be set before the services are moved into the engine.
    services.host = std::make_unique<NotingHost>(heard);
    auto engine = engine::Engine::create(std::move(services));
    int reported = 0;
    engine::JniSupport::setHostCallObserver(
        [&](const std::string&, const std::vector<Arg>&) { ++reported; });

    EXPECT_TRUE(checkGPGSisSignedIn());
    gameServicesSignInJNI();
    gameServicesSignOutJNI();
    showLeaderboardJNI();
    showAchievementJNI();
    submitBestScoreJNI(77);
    reportAchievementJNI("QZACH0000000000001");
    requestAdJNI();
    showBannerAdJNI();
    hideBannerAdJNI();
    showMediumAdJNI();
    hideMediumAdJNI();
    showIntersAdJNI();
    openShareViaJNI();
    openShareScoreJNI(12);
    gotoReviewJNI();
    sendEventJNI("a", "시작", "");
    gotoMoregameJNI();
    engine::JniSupport::setHostCallObserver(nullptr);

    // All eighteen calls are traced, but the host hears twelve, in call order: the six ad calls
    // never reach it.
    EXPECT_EQ(reported, 18);
    EXPECT_EQ(heard, (std::vector<std::string>{"isSignedIn", "signIn", "signOut", "leaderboard",
                                               "achievements", "score 77",
                                               "achieved QZACH0000000000001", "share", "share 12",
                                               "review", "event a/시작/", "more games"}));
    // Takes the host away while the list lives on, so a late call to the host would show up in it.
    engine.reset();
    heard.clear();
    gameServicesSignInJNI();  // no engine: nothing to answer, nothing breaks
    EXPECT_FALSE(checkGPGSisSignedIn());
    EXPECT_TRUE(heard.empty());
}

}  // namespace
