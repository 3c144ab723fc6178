package org.quobalt.zorven.loader;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Loads the test host through a class loader of its own, as an Android app's classes are
 * loaded: the system class loader, which is all a native thread sees, does not know them.
 */
public final class IsolatedHost {
    private static ClassLoader loader;

    private IsolatedHost() {}

    /** Loads and initialises the host class (which loads the game's library) from the jar. */
    public static void load(String jar) throws Exception {
        loader =
                new URLClassLoader(
                        new URL[] {new File(jar).toURI().toURL()},
                        IsolatedHost.class.getClassLoader());
        Class.forName("org.quobalt.zorven.HostActivity", true, loader);
    }

    /** The host's call log since the last take. */
    public static String takeCalls() throws Exception {
        return (String)
                Class.forName("org.quobalt.zorven.CallLog", true, loader)
                        .getMethod("take")
                        .invoke(null);
    }
}
