// The activity bridge against a test activity that lacks BackButtonClicked and has
// showInterstitial and isInterstitialAvailable only with other signatures.
#include "bridge/AdCall_Jni.h"
#include "tests/jni/activity_test.h"
#include "tests/jni/test_jvm.h"

#include <gtest/gtest.h>

namespace {

using jnitest::record::count;
using jnitest::record::total;
using Lines = std::vector<std::string>;

using BareActivity = jnitest::ActivityTest<jnitest::Activity::Bare>;

// A failed JNI method lookup leaves a NoSuchMethodError pending, so each call must also end with
// no exception, or the caller's next JNI call would run with one pending.
TEST_F(BareActivity, MissingVoidMethodsAreSkippedWhilePresentOnesAreCalled) {
    struct Case {
        void (*call)();
        Lines logLines;
    };
    // The log line of showFullScreenAd is expected even though its Java method is not found.
    const Case missing[] = {
        {&AdCall_Jni::showFullScreenAd, {"show admob interstitial"}},
        {&AdCall_Jni::BackButtonClicked, {}},
    };
    for (const Case& c : missing) {
        jnitest::LogCapture log;
        c.call();
        EXPECT_EQ(log.messages(), c.logLines);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    EXPECT_EQ(total(), 0);
    // A method that does exist is called last, which shows that the zero above comes from the
    // missing methods and not from a bridge that reaches nothing.
    AdCall_Jni::showSmallBanner();
    EXPECT_EQ(count("bannerEnabled"), 1);
}

TEST_F(BareActivity, AvailabilityQueryWithoutTheMethodSaysSoAndAnswersFalse) {
    jnitest::LogCapture log;
    // With no Java answer to pass on, the result is false.
    EXPECT_FALSE(AdCall_Jni::isFull_PageAdAvailable());
    EXPECT_EQ(log.messages(), (Lines{" Befor ..... AdCall-jni Method Called on .....",
                                     "Static Method Not Available in Java Class.. Plz Define "}));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(total(), 0);
}

}  // namespace
