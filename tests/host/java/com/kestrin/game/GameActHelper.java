package com.kestrin.game;

import com.kestrin.test.Calls;

public final class GameActHelper {
    public static void gotoAppStore(String pkg) {
        Calls.record("gotoAppStore(" + pkg + ")");
    }

    public static void copy2SystemDCIM(String path) {
        Calls.record("copy2SystemDCIM(" + path + ")");
    }

    public static String getClipboardMsg() {
        Calls.record("getClipboardMsg()");
        return Calls.get("clipboard");
    }
}
