// A stand-in for the game's Java activity: says on standard output what it was asked.
package org.kestrel.cpp;

public class AppActivity {
    private static void said(String what) {
        System.out.println("java AppActivity." + what);
    }

    public static void showInterstitial() { said("showInterstitial"); }
    public static void BackButtonClicked() { said("BackButtonClicked"); }
    public static void bannerEnabled() { said("bannerEnabled"); }
    public static void showChartboostInterstitial() { said("showChartboostInterstitial"); }
    public static void showChartBoostRewardVideo() { said("showChartBoostRewardVideo"); }
    public static void showAppLovinInterstitial() { said("showAppLovinInterstitial"); }

    public static boolean isInterstitialAvailable() {
        said("isInterstitialAvailable");
        return true;
    }
}
