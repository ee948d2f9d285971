package com.kestrin.ad;

import com.kestrin.test.Calls;

public final class AdsManager {
    public static void showBannerStatic(int position) {
        Calls.record("showBannerStatic(" + position + ")");
    }

    public static void hideBannerStatic() {
        Calls.record("hideBannerStatic()");
    }

    public static void showInterstitialStatic() {
        Calls.record("showInterstitialStatic()");
    }

    public static void closeInterstitialStatic() {
        Calls.record("closeInterstitialStatic()");
    }

    public static void showAdsWallStatic() {
        Calls.record("showAdsWallStatic()");
    }

    public static boolean isSupportAdsWallStatic() {
        Calls.enter("isSupportAdsWallStatic");
        Calls.record("isSupportAdsWallStatic()");
        return Calls.get("adsWall") != null;
    }
}
