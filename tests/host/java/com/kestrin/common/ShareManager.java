package com.kestrin.common;

import com.kestrin.test.Calls;
import java.util.TreeMap;

/** The share service: records the dictionary and answers as the test asked. */
public final class ShareManager {
    public static native void nativeOnShareResult(int request, int state, int platform);

    public static void initSharePlatformConfig() {
        Calls.record("initSharePlatformConfig()");
    }

    public static void share(String[] keys, String[] values, int request) {
        Calls.enter("share");
        TreeMap<String, String> dict = new TreeMap<>();
        for (int i = 0; i < keys.length; i++) {
            dict.put(keys[i], values[i]);
        }
        Calls.record("share(" + dict + ")");
        String answer = Calls.get("shareAnswer");
        if (answer != null) {
            String[] p = answer.split(",");
            nativeOnShareResult(request, Integer.parseInt(p[0]), Integer.parseInt(p[1]));
        }
    }

    /** Answers a share from another Java thread, as the platform's share service does. */
    public static void answerFromThread(int request, int state, int platform)
            throws InterruptedException {
        Thread t = new Thread(() -> nativeOnShareResult(request, state, platform));
        t.start();
        t.join();
    }
}
