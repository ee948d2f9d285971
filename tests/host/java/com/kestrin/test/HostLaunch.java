package com.kestrin.test;

import com.kestrin.game.QelvarLauncher;

/** A bare Java host for the launch bench: loads the library, runs one script, exits with its code. */
public final class HostLaunch {
    private HostLaunch() {}

    public static void main(String[] args) {
        System.loadLibrary("qelvar");
        System.exit(QelvarLauncher.nativeRunScript(args[0], args[1]));
    }
}
