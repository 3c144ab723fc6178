#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Application.h"
#include "engine/jni/JniSupport.h"
#include "host/HostBridge.h"
#include "state/GameData.h"
#include "tests/jni/JvmEnvironment.h"

namespace {

using jni_test::takeHostCalls;

std::vector<std::string> reportedOperations(const std::function<void()>& run) {
    std::vector<std::string> heard;
    engine::JniSupport::setHostCallObserver(
        [&](const std::string& op, const std::vector<engine::JniSupport::HostArg>&) {
            heard.push_back(op);
        });
    run();
    engine::JniSupport::setHostCallObserver(nullptr);
    return heard;
}

// Each operation against a host that has every method: the method that ran on the Java
// side, its JNI descriptor and the arguments it received (non-ASCII as UTF-16 units).
TEST(HostBridge, EveryOperationCallsItsHostMethodWithItsArguments) {
    takeHostCalls();
    jni_test::setHostFlag("signedIn", false);
    const std::vector<std::pair<std::function<void()>, std::string>> operations = {
        {[] { checkGPGSisSignedIn(); }, "checkGPGSisSignedIn()Z[]"},
        {gameServicesSignInJNI, "gameServicesSignIn()V[]"},
        {gameServicesSignOutJNI, "gameServicesSignOut()V[]"},
        {showLeaderboardJNI, "showPlayServices(I)V[1]"},
        {showAchievementJNI, "showPlayServices(I)V[2]"},
        {[] { submitBestScoreJNI(1234567); }, "updateScoreLeaderboard(I)V[1234567]"},
        {[] { reportAchievementJNI("QZACH0000000000003"); },
         "reportAchievement(Ljava/lang/String;)V[\"QZACH0000000000003\"]"},
        {requestAdJNI, "requestAd()V[]"},
        {showBannerAdJNI, "showBannerAd()V[]"},
        {hideBannerAdJNI, "hideBannerAd()V[]"},
        {showMediumAdJNI, "showMediumAd()V[]"},
        {hideMediumAdJNI, "hideMediumAd()V[]"},
        {showIntersAdJNI, "showMediatedInters()V[]"},
        {openShareViaJNI, "openShareVia()V[]"},
        {[] { openShareScoreJNI(-42); }, "openShareScore(I)V[-42]"},
        {gotoReviewJNI, "gotoReview()V[]"},
        {[] { sendEventJNI("menu", "시작 ไทย", "Français ¿?"); },
         "sendEvent(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
         "[\"menu\",\"\\uC2DC\\uC791 \\u0E44\\u0E17\\u0E22\",\"Fran\\u00E7ais \\u00BF?\"]"},
        {gotoMoregameJNI, "gotoMoregame()V[]"},
    };
    ASSERT_EQ(operations.size(), 18u);
    ::testing::internal::CaptureStderr();
    for (const auto& [call, expected] : operations) {
        call();
        EXPECT_EQ(takeHostCalls(), expected);
    }
    const std::string jvmMessages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(jvmMessages, "") << "the JNI checker complained";
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());
}

// Strings reach the host as the characters they are: one beyond the first plane as its
// surrogate pair, an ill-formed byte as U+FFFD, a null pointer as the empty string (and the
// trace hears the same), with nothing thrown.
TEST(HostBridge, StringsArriveWholeAndANullIsEmpty) {
    takeHostCalls();
    std::vector<std::vector<engine::JniSupport::HostArg>> heard;
    engine::JniSupport::setHostCallObserver(
        [&](const std::string&, const std::vector<engine::JniSupport::HostArg>& args) {
            heard.push_back(args);
        });
    ::testing::internal::CaptureStderr();
    reportAchievementJNI(nullptr);
    EXPECT_EQ(takeHostCalls(), "reportAchievement(Ljava/lang/String;)V[\"\"]");
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());
    sendEventJNI("goal \xF0\x9F\x98\x80", nullptr, "bad \xC0\xAF \xED\xA0\x80 end\xE2\x82");
    EXPECT_EQ(takeHostCalls(),
              "sendEvent(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
              "[\"goal \\uD83D\\uDE00\",\"\",\"bad \\uFFFD\\uFFFD \\uFFFD\\uFFFD\\uFFFD "
              "end\\uFFFD\"]");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the JNI checker complained";
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());
    engine::JniSupport::setHostCallObserver(nullptr);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::vector<engine::JniSupport::HostArg>{std::string()});
    EXPECT_EQ(std::get<std::string>(heard[1][1]), "");
}

TEST(HostBridge, EveryOperationIsReportedWhenTheHostAnswersToo) {
    const std::vector<std::string> expected = {
        "checkGPGSisSignedIn",  "gameServicesSignInJNI", "gameServicesSignOutJNI",
        "showLeaderboardJNI",   "showAchievementJNI",    "submitBestScoreJNI",
        "reportAchievementJNI", "requestAdJNI",          "showBannerAdJNI",
        "hideBannerAdJNI",      "showMediumAdJNI",       "hideMediumAdJNI",
        "showIntersAdJNI",      "openShareViaJNI",       "openShareScoreJNI",
        "gotoReviewJNI",        "sendEventJNI",          "gotoMoregameJNI"};
    takeHostCalls();
    const auto heard = reportedOperations([] {
        checkGPGSisSignedIn();
        gameServicesSignInJNI();
        gameServicesSignOutJNI();
        showLeaderboardJNI();
        showAchievementJNI();
        submitBestScoreJNI(1);
        reportAchievementJNI("x");
        requestAdJNI();
        showBannerAdJNI();
        hideBannerAdJNI();
        showMediumAdJNI();
        hideMediumAdJNI();
        showIntersAdJNI();
        openShareViaJNI();
        openShareScoreJNI(2);
        gotoReviewJNI();
        sendEventJNI("a", "b", "c");
        gotoMoregameJNI();
    });
    EXPECT_EQ(heard, expected);
    const std::string calls = takeHostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n') + 1, 18) << calls;
}

TEST(HostBridge, SignInQueryReturnsTheHostsAnswer) {
    for (bool signedIn : {true, false, true}) {
        jni_test::setHostFlag("signedIn", signedIn);
        EXPECT_EQ(checkGPGSisSignedIn(), signedIn);
        EXPECT_EQ(takeHostCalls(), "checkGPGSisSignedIn()Z[]");
    }
}

// A host method that throws (they are not meant to) must not leave the exception pending:
// the next JNI call of the engine would be undefined. The query then answers false.
TEST(HostBridge, AThrowingHostMethodLeavesNoExceptionPending) {
    takeHostCalls();
    jni_test::setHostFlag("throwNext", true);
    gotoReviewJNI();
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());
    EXPECT_EQ(takeHostCalls(), "gotoReview()V[]");

    jni_test::setHostFlag("signedIn", true);
    jni_test::setHostFlag("throwNext", true);
    EXPECT_FALSE(checkGPGSisSignedIn());
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());

    jni_test::setHostFlag("throwNext", true);
    reportAchievementJNI("QZACH0000000000001");
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());
    takeHostCalls();

    EXPECT_TRUE(checkGPGSisSignedIn());
    showAchievementJNI();
    EXPECT_EQ(takeHostCalls(), "checkGPGSisSignedIn()Z[]\nshowPlayServices(I)V[2]");
}

// Every field of the game state by name, to show what a report changed and what it did not.
std::map<std::string, std::string> snapshot() {
    class Writer : public engine::DumpWriter {
      public:
        void field(const std::string& k, long long v) override { f[k] = std::to_string(v); }
        void field(const std::string& k, double v) override { f[k] = std::to_string(v); }
        void field(const std::string& k, bool v) override { f[k] = v ? "true" : "false"; }
        void field(const std::string& k, const std::string& v) override { f[k] = v; }
        std::map<std::string, std::string> f;
    } w;
    engine::applicationRegistration().dumpData(w);
    return w.f;
}

// The host calls the four native methods of its class; the JVM finds them by their JNI
// names alone (nothing is registered by hand).
TEST(HostEntryPoints, JavaReachesTheFourEntryPointsByTheirJniNames) {
    jni_test::callReport("language", "(I)V", jint{99});
    EXPECT_EQ(g_Data.language.load(), 99) << "stored as given, no range check";
    jni_test::callReport("language", "(I)V", jint{-5});
    EXPECT_EQ(g_Data.language.load(), -5);
    jni_test::callReport("language", "(I)V", jint{4});
    EXPECT_EQ(g_Data.language.load(), 4);

    jni_test::callReport("phoneCall", "(Z)V", jboolean{JNI_TRUE});
    EXPECT_TRUE(g_Data.phoneCalled.load());
    jni_test::callReport("phoneCall", "(Z)V", jboolean{JNI_FALSE});
    EXPECT_FALSE(g_Data.phoneCalled.load());

    // The same state as before still asks the title to rebuild its buttons.
    for (bool state : {false, false, true, true}) {
        g_Data.refreshTitle = false;
        jni_test::callReport("signIn", "(Z)V", static_cast<jboolean>(state ? JNI_TRUE : JNI_FALSE));
        EXPECT_EQ(g_Data.gpgsLoginOK.load(), state);
        EXPECT_TRUE(g_Data.refreshTitle.load());
    }

    // From the host's own thread, as a real sign-in report arrives.
    g_Data.refreshTitle = false;
    jni_test::callReport("signInFromThread", "(Z)V", jboolean{JNI_FALSE});
    EXPECT_FALSE(g_Data.gpgsLoginOK.load());
    EXPECT_TRUE(g_Data.refreshTitle.load());

    g_Data.refreshTitle = false;
    const auto before = snapshot();
    jni_test::callReport("country", "(Ljava/lang/String;)V", jni_test::env()->NewStringUTF("KR"));
    EXPECT_EQ(snapshot(), before) << "the country changes nothing";
    g_Data.language = 0;
}

}  // namespace
