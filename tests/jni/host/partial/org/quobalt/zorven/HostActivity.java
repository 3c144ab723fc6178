package org.quobalt.zorven;

/**
 * A test host that lacks some of the methods the game calls: checkGPGSisSignedIn and
 * showPlayServices are missing, reportAchievement and sendEvent take other arguments, and
 * gotoReview is not static. The game must call only what matches.
 */
public class HostActivity {
    static {
        System.loadLibrary("quobalt");
    }

    public static void gameServicesSignIn() {
        CallLog.record();
    }

    public static void gameServicesSignOut() {
        CallLog.record();
    }

    public static void updateScoreLeaderboard(int score) {
        CallLog.record(score);
    }

    public static void reportAchievement(int id) {
        CallLog.record(id);
    }

    public static void requestAd() {
        CallLog.record();
    }

    public static void showBannerAd() {
        CallLog.record();
    }

    public static void hideBannerAd() {
        CallLog.record();
    }

    public static void showMediumAd() {
        CallLog.record();
    }

    public static void hideMediumAd() {
        CallLog.record();
    }

    public static void showMediatedInters() {
        CallLog.record();
    }

    public static void openShareVia() {
        CallLog.record();
    }

    public static void openShareScore(int score) {
        CallLog.record(score);
    }

    public void gotoReview() {
        CallLog.record();
    }

    public static void sendEvent(String category, String action) {
        CallLog.record(category, action);
    }

    public static void gotoMoregame() {
        CallLog.record();
    }

    static native void cppSetLanguage(int language);

    static native void cppSetCountry(String country);

    static native void cppPhoneCalled(boolean calling);

    static native void cppSetGPGSLoginOK(boolean signedIn);
}
