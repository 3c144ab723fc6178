/*
 * Carries the game's calls out to whatever host there is. Each exported function first reports the
 * call under its own name; those that have a native counterpart then hand it to nativeHost and
 * stop there if one answers, and otherwise the Java method is looked up and called through JNI. A
 * failed lookup ends the call quietly. Java names can differ from the exported ones, and a name
 * with its signature appears both in kHostMethods and at the call, so the two places have to
 * change together.
 */
#include "host/HostBridge.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/HostServices.h"
#include "engine/director/Engine.h"
#include "engine/jni/JniSupport.h"
#include "host/HostActivityClass.h"
#include "host/HostString.h"

namespace {

using engine::JniSupport;

constexpr char kString3[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// The host class and every method the bridge calls, found when the library loads: a thread
// the bridge attached itself could not find the host's class by name on Android.
const JniSupport::Registration kHostMethods{{kHostActivityClass,
                                             {{"checkGPGSisSignedIn", "()Z"},
                                              {"gameServicesSignIn", "()V"},
                                              {"gameServicesSignOut", "()V"},
                                              {"showPlayServices", "(I)V"},
                                              {"updateScoreLeaderboard", "(I)V"},
                                              {"reportAchievement", "(Ljava/lang/String;)V"},
                                              {"requestAd", "()V"},
                                              {"showBannerAd", "()V"},
                                              {"hideBannerAd", "()V"},
                                              {"showMediumAd", "()V"},
                                              {"hideMediumAd", "()V"},
                                              {"showMediatedInters", "()V"},
                                              {"openShareVia", "()V"},
                                              {"openShareScore", "(I)V"},
                                              {"gotoReview", "()V"},
                                              {"sendEvent", kString3},
                                              {"gotoMoregame", "()V"}}}};

// The class and method found at load, with the calling thread's environment.
bool findHostMethod(engine::JniMethodInfo& info, const char* method, const char* signature) {
    return JniSupport::getStaticMethodInfo(info, kHostActivityClass, method, signature);
}

// Host methods are not meant to throw; one that does must not leave its exception pending
// for the engine's next JNI call.
void finishCall(const engine::JniMethodInfo& info) {
    if (info.env->ExceptionCheck()) info.env->ExceptionClear();
}

template <class... Args>
void callHostVoid(const char* method, const char* signature, Args... args) {
    engine::JniMethodInfo info;
    if (!findHostMethod(info, method, signature)) return;
    // The arguments travel as C varargs, which nothing checks against the signature, so each must
    // already have the JNI type it names: a jint for I.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, args...);
    finishCall(info);
}

// Host strings made for one call and released after it, so that a long-lived native thread
// does not pile up local references.
class HostStrings {
  public:
    // Converts every string through UTF-16 because NewStringUTF expects Java's modified UTF-8,
    // which writes characters above U+FFFF differently from the standard form. The env belongs to
    // the calling thread, so an object must be used and destroyed on the thread that made it.
    HostStrings(JNIEnv* env, std::initializer_list<const char*> utf8) : env_(env) {
        for (const char* s : utf8) {
            const std::u16string text = HostString::utf16(HostString::text(s));
            // NewString takes jchar, a type distinct from char16_t, so the units are copied across
            // instead of cast.
            const std::vector<jchar> units(text.begin(), text.end());
            jstring made = env_->NewString(units.data(), static_cast<jsize>(units.size()));
            if (!made) {
                // NewString fails with an exception pending, and the next turn of the loop may not
                // call it again until that is cleared.
                env_->ExceptionClear();
                ok_ = false;
            }
            // A failed string is kept as null, so that the indexes still match the order of the
            // arguments.
            strings_.push_back(made);
        }
    }
    ~HostStrings() {
        for (jstring s : strings_)
            if (s) env_->DeleteLocalRef(s);
    }
    // A copy would delete the same local references a second time.
    HostStrings(const HostStrings&) = delete;
    HostStrings& operator=(const HostStrings&) = delete;

    // To be asked before the strings are passed on: false means at least one is null.
    bool ok() const { return ok_; }
    jstring operator[](size_t i) const { return strings_[i]; }

  private:
    JNIEnv* env_;
    std::vector<jstring> strings_;
    bool ok_ = true;
};

// Where no Java host is loaded, the platform's stand-in answers: the desktop's own host, or
// the engine's silent one in a headless run. A loaded host that lacks a method is still that
// host, and the call does nothing.
engine::HostServices* nativeHost() {
    if (JniSupport::javaVM()) return nullptr;
    // Without a current engine there is no native host either, and the caller goes on to the Java
    // lookup.
    engine::Engine* e = engine::Engine::current();
    return e ? &e->host() : nullptr;
}

void report(const char* operation, std::vector<JniSupport::HostArg> args = {}) {
    JniSupport::reportHostCall(operation, args);
}

}  // namespace

extern "C" {

bool checkGPGSisSignedIn() {
    report("checkGPGSisSignedIn");
    if (engine::HostServices* h = nativeHost()) return h->isSignedIn();
    engine::JniMethodInfo info;
    if (!findHostMethod(info, "checkGPGSisSignedIn", "()Z")) return false;
    const jboolean signedIn = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    // Read before finishCall clears it: after an exception the returned value means nothing, and
    // the player counts as not signed in.
    const bool threw = info.env->ExceptionCheck();
    finishCall(info);
    return !threw && signedIn != JNI_FALSE;
}

void gameServicesSignInJNI() {
    report("gameServicesSignInJNI");
    if (engine::HostServices* h = nativeHost()) return h->signIn();
    callHostVoid("gameServicesSignIn", "()V");
}

void gameServicesSignOutJNI() {
    report("gameServicesSignOutJNI");
    if (engine::HostServices* h = nativeHost()) return h->signOut();
    callHostVoid("gameServicesSignOut", "()V");
}

// One host method serves both game-services views: 1 the leaderboard, 2 the achievements.
void showLeaderboardJNI() {
    report("showLeaderboardJNI");
    if (engine::HostServices* h = nativeHost())
        return h->showBoard(engine::HostServices::Board::Leaderboard);
    callHostVoid("showPlayServices", "(I)V", jint{1});
}

void showAchievementJNI() {
    report("showAchievementJNI");
    if (engine::HostServices* h = nativeHost())
        return h->showBoard(engine::HostServices::Board::Achievements);
    callHostVoid("showPlayServices", "(I)V", jint{2});
}

void submitBestScoreJNI(int score) {
    report("submitBestScoreJNI", {static_cast<long long>(score)});
    if (engine::HostServices* h = nativeHost()) return h->submitScore(score);
    callHostVoid("updateScoreLeaderboard", "(I)V", static_cast<jint>(score));
}

void reportAchievementJNI(const char* id) {
    report("reportAchievementJNI", {std::string(HostString::text(id))});
    if (engine::HostServices* h = nativeHost())
        return h->reportAchievement(std::string(HostString::text(id)));
    engine::JniMethodInfo info;
    if (!findHostMethod(info, "reportAchievement", "(Ljava/lang/String;)V")) return;
    {
        // The inner block deletes the references before finishCall runs; DeleteLocalRef is one of
        // the few JNI functions allowed while an exception is pending.
        HostStrings s(info.env, {id});
        // If the string could not be made, the call is dropped instead of passing null to Java.
        if (s.ok()) info.env->CallStaticVoidMethod(info.classID, info.methodID, s[0]);
    }
    finishCall(info);
}

// The ads have no stand-in: the desktop shows none, by design.
void requestAdJNI() {
    report("requestAdJNI");
    // Goes straight to Java without asking nativeHost, as the other ad functions do; with no Java
    // host the failed lookup makes it a no-op.
    callHostVoid("requestAd", "()V");
}

void showBannerAdJNI() {
    report("showBannerAdJNI");
    callHostVoid("showBannerAd", "()V");
}

void hideBannerAdJNI() {
    report("hideBannerAdJNI");
    callHostVoid("hideBannerAd", "()V");
}

void showMediumAdJNI() {
    report("showMediumAdJNI");
    callHostVoid("showMediumAd", "()V");
}

void hideMediumAdJNI() {
    report("hideMediumAdJNI");
    callHostVoid("hideMediumAd", "()V");
}

void showIntersAdJNI() {
    report("showIntersAdJNI");
    // The Java method has another name than the exported function, and the report uses the
    // exported one.
    callHostVoid("showMediatedInters", "()V");
}

void openShareViaJNI() {
    report("openShareViaJNI");
    // No score at all, which the host can tell from a score of 0 passed by openShareScoreJNI.
    if (engine::HostServices* h = nativeHost()) return h->share(std::nullopt);
    callHostVoid("openShareVia", "()V");
}

void openShareScoreJNI(int score) {
    report("openShareScoreJNI", {static_cast<long long>(score)});
    if (engine::HostServices* h = nativeHost()) return h->share(score);
    callHostVoid("openShareScore", "(I)V", static_cast<jint>(score));
}

void gotoReviewJNI() {
    report("gotoReviewJNI");
    if (engine::HostServices* h = nativeHost()) return h->openReviewPage();
    callHostVoid("gotoReview", "()V");
}

void sendEventJNI(const char* a, const char* b, const char* c) {
    report("sendEventJNI", {std::string(HostString::text(a)), std::string(HostString::text(b)),
                            std::string(HostString::text(c))});
    if (engine::HostServices* h = nativeHost())
        return h->sendEvent(std::string(HostString::text(a)), std::string(HostString::text(b)),
                            std::string(HostString::text(c)));
    engine::JniMethodInfo info;
    // The same constant as in kHostMethods, so that the signature looked up is the registered one.
    if (!findHostMethod(info, "sendEvent", kString3)) return;
    {
        HostStrings s(info.env, {a, b, c});
        // One failed string is enough to drop the whole event; those already made are still
        // released.
        if (s.ok()) info.env->CallStaticVoidMethod(info.classID, info.methodID, s[0], s[1], s[2]);
    }
    finishCall(info);
}

void gotoMoregameJNI() {
    report("gotoMoregameJNI");
    if (engine::HostServices* h = nativeHost()) return h->openMoreGamesPage();
    callHostVoid("gotoMoregame", "()V");
}

}  // extern "C"
