package com.kestrin.common;

import android.content.Context;
import com.kestrin.test.Calls;

public final class UserApp {
    public static String getAppPkgName(Context context) {
        Calls.record("getAppPkgName(" + context + ")");
        return Calls.get("pkg");
    }

    public static String getVersionName(Context context) {
        Calls.record("getVersionName(" + context + ")");
        return Calls.get("version");
    }

    public static String getAppChannelStatic() {
        Calls.record("getAppChannelStatic()");
        return Calls.get("channel");
    }

    public static String getAppVerType() {
        Calls.enter("getAppVerType");
        Calls.record("getAppVerType()");
        return Calls.get("verType");
    }

    public static String getDeviceId(boolean flag) {
        Calls.record("getDeviceId(" + flag + ")");
        return Calls.get("devId");
    }
}
