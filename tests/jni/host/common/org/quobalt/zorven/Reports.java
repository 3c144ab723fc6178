package org.quobalt.zorven;

/** The host's side of its reports: Java code calling the game's native entry points. */
public final class Reports {
    private Reports() {}

    public static void language(int index) {
        HostActivity.cppSetLanguage(index);
    }

    public static void country(String country) {
        HostActivity.cppSetCountry(country);
    }

    public static void phoneCall(boolean calling) {
        HostActivity.cppPhoneCalled(calling);
    }

    public static void signIn(boolean signedIn) {
        HostActivity.cppSetGPGSLoginOK(signedIn);
    }

    /** The sign-in report as a host sends it: from a thread of its own. */
    public static void signInFromThread(boolean signedIn) throws InterruptedException {
        Thread t = new Thread(() -> HostActivity.cppSetGPGSLoginOK(signedIn), "host-report");
        t.start();
        t.join();
    }
}
