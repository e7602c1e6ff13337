// Test activity that lacks some of the bridge's methods: BackButtonClicked is absent,
// showInterstitial and isInterstitialAvailable exist only with other signatures.
package org.kestrel.cpp;

public class AppActivity {
    public static void showInterstitial(String placement) {
        CallRecord.record("showInterstitial");
    }

    public static int isInterstitialAvailable() {
        CallRecord.record("isInterstitialAvailable");
        return 1;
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
}
