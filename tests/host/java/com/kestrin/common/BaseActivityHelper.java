package com.kestrin.common;

import android.content.Context;
import com.kestrin.test.Calls;

public final class BaseActivityHelper {
    public static void onEvent(String id) {
        Calls.enter("onEvent");
        Calls.record("onEvent(" + id + ")");
    }

    public static void onEvent(String id, String label) {
        Calls.enter("onEvent");
        Calls.record("onEvent(" + id + "|" + label + ")");
    }

    public static void onEvent(String id, int n) {
        Calls.enter("onEvent");
        Calls.record("onEvent(" + id + "|" + n + ")");
    }

    public static void onEvent(String id, String label, int n) {
        Calls.enter("onEvent");
        Calls.record("onEvent(" + id + "|" + label + "|" + n + ")");
    }

    public static void onEventDuration(String id, int ms) {
        Calls.record("onEventDuration(" + id + "|" + ms + ")");
    }

    public static void onEventDuration(String id, String label, int ms) {
        Calls.record("onEventDuration(" + id + "|" + label + "|" + ms + ")");
    }

    public static void onPageStart(String name) {
        Calls.record("onPageStart(" + name + ")");
    }

    public static void onPageEnd(String name) {
        Calls.record("onPageEnd(" + name + ")");
    }

    public static void onLevelStart(String name) {
        Calls.record("onLevelStart(" + name + ")");
    }

    public static void onLevelFail(String name) {
        Calls.record("onLevelFail(" + name + ")");
    }

    public static void onLevelFinish(String name) {
        Calls.record("onLevelFinish(" + name + ")");
    }

    public static void onBuyItem(String item, int count, double price) {
        Calls.record("onBuyItem(" + item + "|" + count + "|" + price + ")");
    }

    public static String getOnlineConfigParams(String key) {
        Calls.enter("getOnlineConfigParams");
        Calls.record("getOnlineConfigParams(" + key + ")");
        return Calls.get("param:" + key);
    }

    public static void gotoUrl(Context context, String url) {
        Calls.record("gotoUrl(" + context + "|" + url + ")");
    }

    public static String getNetworkTypeStatic() {
        Calls.record("getNetworkTypeStatic()");
        return Calls.get("network");
    }

    public static void copyMsgToClipboard(String text) {
        Calls.record("copyMsgToClipboard(" + text + ")");
    }
}
