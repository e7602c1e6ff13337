// The bridge to the Java activity, which owns the advertisement networks and the
// platform's reaction to the back button. Each function looks up one static method
// of the activity class with no parameters and calls it; nothing is cached.
#pragma once

class AdCall_Jni {
public:
    // Asks the activity whether an interstitial is loaded; false when it cannot say.
    static bool isFull_PageAdAvailable();
    static void showFullScreenAd();
    static void showSmallBanner();
    static void showChartboostSmallInterstitial();
    static void showChartBoostRewardVideo();
    static void showAppLovinInterstitial();
    // Passes the back key on to the activity, and asks the host to leave (a host
    // without an activity closes its window; a phone's activity answers the call).
    static void BackButtonClicked();
};
