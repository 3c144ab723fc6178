package org.quobalt.zorven;

/** A test host with every method the game calls; each records its call. */
public class HostActivity {
    static {
        // The game is linked into the test program; this finds its native methods there.
        System.loadLibrary("quobalt");
    }

    /** What checkGPGSisSignedIn answers. */
    public static boolean signedIn = false;
    /** When set, the next host method throws after recording its call. */
    public static boolean throwNext = false;

    private static void maybeThrow() {
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host method failed");
        }
    }

    public static boolean checkGPGSisSignedIn() {
        CallLog.record();
        maybeThrow();
        return signedIn;
    }

    public static void gameServicesSignIn() {
        CallLog.record();
        maybeThrow();
    }

    public static void gameServicesSignOut() {
        CallLog.record();
        maybeThrow();
    }

    public static void showPlayServices(int which) {
        CallLog.record(which);
        maybeThrow();
    }

    public static void updateScoreLeaderboard(int score) {
        CallLog.record(score);
        maybeThrow();
    }

    public static void reportAchievement(String id) {
        CallLog.record(id);
        maybeThrow();
    }

    public static void requestAd() {
        CallLog.record();
        maybeThrow();
    }

    public static void showBannerAd() {
        CallLog.record();
        maybeThrow();
    }

    public static void hideBannerAd() {
        CallLog.record();
        maybeThrow();
    }

    public static void showMediumAd() {
        CallLog.record();
        maybeThrow();
    }

    public static void hideMediumAd() {
        CallLog.record();
        maybeThrow();
    }

    public static void showMediatedInters() {
        CallLog.record();
        maybeThrow();
    }

    public static void openShareVia() {
        CallLog.record();
        maybeThrow();
    }

    public static void openShareScore(int score) {
        CallLog.record(score);
        maybeThrow();
    }

    public static void gotoReview() {
        CallLog.record();
        maybeThrow();
    }

    public static void sendEvent(String category, String action, String label) {
        CallLog.record(category, action, label);
        maybeThrow();
    }

    public static void gotoMoregame() {
        CallLog.record();
        maybeThrow();
    }

    static native void cppSetLanguage(int language);

    static native void cppSetCountry(String country);

    static native void cppPhoneCalled(boolean calling);

    static native void cppSetGPGSLoginOK(boolean signedIn);
}
