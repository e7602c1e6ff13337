// Test activity with every static method the native bridge calls; each call is recorded.
package org.kestrel.cpp;

public class AppActivity {
    public static void showInterstitial() {
        CallRecord.record("showInterstitial");
    }

    public static void BackButtonClicked() {
        CallRecord.record("BackButtonClicked");
    }

    public static void bannerEnabled() {
        CallRecord.record("bannerEnabled");
    }

    public static void showChartboostInterstitial() {
        CallRecord.record("showChartboostInterstitial");
    }

    public static void showChartBoostRewardVideo() {
        CallRecord.record("showChartBoostRewardVideo");
    }

    public static void showAppLovinInterstitial() {
        CallRecord.record("showAppLovinInterstitial");
    }

    public static boolean isInterstitialAvailable() {
        CallRecord.record("isInterstitialAvailable");
        return CallRecord.interstitialLoaded();
    }
}
