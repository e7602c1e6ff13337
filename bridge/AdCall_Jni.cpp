// The activity bridge: one lookup and one static call per function. A method the
// activity lacks is skipped; an exception the Java side throws is cleared and
// logged, since the next JNI call would abort the process with it pending.
#include "bridge/AdCall_Jni.h"

#include "engine/jni_helper.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace {

constexpr const char* kActivityClass = "org/kestrel/cpp/AppActivity";

// True when the Java method threw; the exception is then cleared.
bool clearJavaException(JNIEnv* env, const char* methodName) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::logDebug("java exception cleared after %s", methodName);
    return true;
}

// Writes logLine (when given), then calls the activity's void method if it has one.
void callActivity(const char* methodName, const char* logLine = nullptr) {
    if (logLine) engine::logDebug("%s", logLine);
    engine::jni::JniMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, kActivityClass, methodName, "()V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    clearJavaException(info.env, methodName);
    info.env->DeleteLocalRef(info.classID);
}

}  // namespace

bool AdCall_Jni::isFull_PageAdAvailable() {
    constexpr const char* methodName = "isInterstitialAvailable";
    engine::logDebug("%s", " Befor ..... AdCall-jni Method Called on .....");
    engine::jni::JniMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, kActivityClass, methodName, "()Z")) {
        engine::logDebug("%s", "Static Method Not Available in Java Class.. Plz Define ");
        return false;
    }
    engine::logDebug("%s", "AdCall-jni Method Called on .....");
    jboolean answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    bool threw = clearJavaException(info.env, methodName);
    bool loaded = !threw && answer == JNI_TRUE;
    if (loaded) engine::logDebug("%s", " Full Page is Loaded ");
    info.env->DeleteLocalRef(info.classID);
    return loaded;
}

void AdCall_Jni::showFullScreenAd() { callActivity("showInterstitial", "show admob interstitial"); }

void AdCall_Jni::showSmallBanner() { callActivity("bannerEnabled"); }

void AdCall_Jni::showChartboostSmallInterstitial() { callActivity("showChartboostInterstitial"); }

void AdCall_Jni::showChartBoostRewardVideo() { callActivity("showChartBoostRewardVideo"); }

void AdCall_Jni::showAppLovinInterstitial() {
    callActivity("showAppLovinInterstitial", " show applovin interstitial ");
}

void AdCall_Jni::BackButtonClicked() {
    callActivity("BackButtonClicked");
    engine::requestQuit();
}
