// Records the test activity's calls for the native tests, and makes one method
// throw on request.
package org.kestrel.cpp;

import java.util.HashMap;
import java.util.Map;

public final class CallRecord {
    private static final Map<String, Integer> counts = new HashMap<>();
    private static String throwingMethod = null;
    private static boolean interstitialLoaded = false;

    private CallRecord() {}

    static synchronized void record(String method) {
        counts.merge(method, 1, Integer::sum);
        if (method.equals(throwingMethod)) {
            throwingMethod = null;
            throw new IllegalStateException(method + " failed as the test asked");
        }
    }

    static synchronized boolean interstitialLoaded() {
        return interstitialLoaded;
    }

    public static synchronized int count(String method) {
        return counts.getOrDefault(method, 0);
    }

    public static synchronized int total() {
        int sum = 0;
        for (int count : counts.values()) sum += count;
        return sum;
    }

    public static synchronized void reset() {
        counts.clear();
        throwingMethod = null;
        interstitialLoaded = false;
    }

    // The next call of this method throws once it has been recorded.
    public static synchronized void throwOnNextCall(String method) {
        throwingMethod = method;
    }

    public static synchronized void setInterstitialLoaded(boolean loaded) {
        interstitialLoaded = loaded;
    }
}
