#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jni/JniSupport.h"
#include "host/HostBridge.h"
#include "tests/jni/JvmEnvironment.h"

namespace {

// This program's host lacks checkGPGSisSignedIn and showPlayServices, has reportAchievement
// and sendEvent with other parameters and gotoReview as an instance method. Those calls do
// nothing (the query answers false); the rest reach the host; all are still reported.
TEST(HostBridgeWithPartialHost, OnlyMethodsThatMatchAreCalled) {
    jni_test::takeHostCalls();
    std::vector<std::string> reported;
    engine::JniSupport::setHostCallObserver(
        [&](const std::string& op, const std::vector<engine::JniSupport::HostArg>&) {
            reported.push_back(op);
        });
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(checkGPGSisSignedIn());
    gameServicesSignInJNI();
    gameServicesSignOutJNI();
    showLeaderboardJNI();
    showAchievementJNI();
    submitBestScoreJNI(8);
    reportAchievementJNI("QZACH0000000000002");
    requestAdJNI();
    showBannerAdJNI();
    hideBannerAdJNI();
    showMediumAdJNI();
    hideMediumAdJNI();
    showIntersAdJNI();
    openShareViaJNI();
    openShareScoreJNI(9);
    gotoReviewJNI();
    sendEventJNI("a", "b", "c");
    gotoMoregameJNI();
    const std::string jvmMessages = ::testing::internal::GetCapturedStderr();
    engine::JniSupport::setHostCallObserver(nullptr);

    EXPECT_EQ(jni_test::takeHostCalls(),
              "gameServicesSignIn()V[]\n"
              "gameServicesSignOut()V[]\n"
              "updateScoreLeaderboard(I)V[8]\n"
              "requestAd()V[]\n"
              "showBannerAd()V[]\n"
              "hideBannerAd()V[]\n"
              "showMediumAd()V[]\n"
              "hideMediumAd()V[]\n"
              "showMediatedInters()V[]\n"
              "openShareVia()V[]\n"
              "openShareScore(I)V[9]\n"
              "gotoMoregame()V[]");
    EXPECT_EQ(reported.size(), 18u);
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());
    EXPECT_EQ(jvmMessages, "") << "the JNI checker complained";
}

}  // namespace
