package com.kestrin.game;

import com.kestrin.test.Calls;

/** The host activity's static entry points. */
public final class AppActivity {
    public static void showHintStatic(String text) {
        Calls.record("showHintStatic(" + text + ")");
    }

    public static void showDialogStatic(String title, String text) {
        Calls.record("showDialogStatic(" + title + "|" + text + ")");
    }

    public static void showFeedback() {
        Calls.record("showFeedback()");
    }

    public static void showCommentForResult() {
        Calls.record("showCommentForResult()");
    }

    public static void showExitGameStatic() {
        Calls.record("showExitGameStatic()");
    }

    public static void initGame() {
        Calls.enter("initGame");
        Calls.record("initGame()");
    }
}
