package org.quobalt.zorven;

import java.util.ArrayList;
import java.util.List;

/**
 * What the test host heard: one line per call, naming the method that actually ran with its
 * JNI descriptor (taken from the call stack, not written by hand) and the arguments it got.
 */
public final class CallLog {
    private static final StackWalker WALKER =
            StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE);
    private static final List<String> CALLS = new ArrayList<>();

    private CallLog() {}

    /** Called first thing by every host method. */
    static synchronized void record(Object... args) {
        StackWalker.StackFrame caller = WALKER.walk(s -> s.skip(1).findFirst()).get();
        StringBuilder line = new StringBuilder();
        line.append(caller.getMethodName())
                .append(caller.getMethodType().toMethodDescriptorString())
                .append('[');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append(',');
            line.append(render(args[i]));
        }
        CALLS.add(line.append(']').toString());
    }

    /** The calls heard since the last take, one per line, and forgets them. */
    public static synchronized String take() {
        String all = String.join("\n", CALLS);
        CALLS.clear();
        return all;
    }

    // Strings come out quoted with every non-ASCII UTF-16 unit as \\uXXXX, so the test sees
    // exactly which characters arrived.
    private static String render(Object value) {
        if (!(value instanceof String)) return String.valueOf(value);
        StringBuilder out = new StringBuilder("\"");
        for (char c : ((String) value).toCharArray()) {
            if (c >= 0x20 && c < 0x7f) out.append(c);
            else out.append(String.format("\\u%04X", (int) c));
        }
        return out.append('"').toString();
    }
}
