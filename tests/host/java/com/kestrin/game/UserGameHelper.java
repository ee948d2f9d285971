package com.kestrin.game;

/** The natives the game library exports to the host. */
public final class UserGameHelper {
    public static native void nativeShareApp();

    public static native void nativeAfterComment();

    public static native int nativeChangeUserGold(int delta);

    public static native int nativeGetTotalUserGold();

    /** Calls every native as the host would and reports the two numbers. */
    public static String callAll() {
        nativeShareApp();
        nativeAfterComment();
        return nativeChangeUserGold(50) + "," + nativeGetTotalUserGold();
    }
}
