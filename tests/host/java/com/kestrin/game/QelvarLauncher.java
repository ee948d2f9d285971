package com.kestrin.game;

/** A Java host's way into the game library: runs an automation script headless inside it. */
public final class QelvarLauncher {
    private QelvarLauncher() {}

    /** Returns the script's exit code (0 passed). */
    public static native int nativeRunScript(String dataDir, String script);
}
