package com.kestrin.test;

import java.util.HashMap;

/** What the stand-in host classes were asked, and what they answer. */
public final class Calls {
    private static final StringBuilder log = new StringBuilder();
    private static final HashMap<String, String> answers = new HashMap<>();
    private static final HashMap<String, Runnable> hooks = new HashMap<>();

    private Calls() {}

    public static synchronized void record(String line) {
        log.append(line).append('\n');
    }

    /** Everything recorded since the last take. */
    public static synchronized String take() {
        String s = log.toString();
        log.setLength(0);
        return s;
    }

    /** Sets (or with null removes) an answer. */
    public static synchronized void answer(String key, String value) {
        if (value == null) {
            answers.remove(key);
        } else {
            answers.put(key, value);
        }
    }

    /** Runs `hook` whenever the library calls `method` (a host reacting to a call). */
    public static synchronized void onEnter(String method, Runnable hook) {
        hooks.put(method, hook);
    }

    public static synchronized void clear() {
        answers.clear();
        hooks.clear();
        log.setLength(0);
    }

    public static synchronized String get(String key) {
        return answers.get(key);
    }

    /** Throws when the test asked this method to fail. */
    public static void enter(String method) {
        if (get("throw:" + method) != null) {
            throw new IllegalStateException("boom in " + method);
        }
        Runnable hook;
        synchronized (Calls.class) {
            hook = hooks.get(method);
        }
        if (hook != null) {
            hook.run();
        }
    }
}
