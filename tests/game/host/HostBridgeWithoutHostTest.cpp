#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/jni/JniSupport.h"
#include "host/HostBridge.h"

namespace {

using Arg = engine::JniSupport::HostArg;
using Call = std::pair<std::string, std::vector<Arg>>;

// A desktop run has no VM: every operation does nothing but is still reported (traces see
// every host call), and the sign-in query answers false.
TEST(HostBridgeWithoutHost, EveryOperationIsReportedAndDoesNothing) {
    ASSERT_EQ(engine::JniSupport::javaVM(), nullptr);
    EXPECT_EQ(engine::JniSupport::env(), nullptr);
    std::vector<Call> heard;
    engine::JniSupport::setHostCallObserver(
        [&](const std::string& op, const std::vector<Arg>& args) { heard.emplace_back(op, args); });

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
        heard.clear();
        call();
        EXPECT_EQ(heard, std::vector<Call>{expected});
    }
    engine::JniSupport::setHostCallObserver(nullptr);
    heard.clear();
    gotoReviewJNI();
    EXPECT_TRUE(heard.empty());
}

}  // namespace
