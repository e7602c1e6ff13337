// The activity bridge against the test activity that defines every bridge method.
#include "bridge/AdCall_Jni.h"
#include "tests/jni/activity_test.h"
#include "tests/jni/test_jvm.h"

#include <gtest/gtest.h>

namespace {

using jnitest::record::count;
using jnitest::record::total;
using Lines = std::vector<std::string>;

// These texts are compared exactly, leading and trailing spaces included.
const std::string kBefore = " Befor ..... AdCall-jni Method Called on .....";
const std::string kCalled = "AdCall-jni Method Called on .....";
const std::string kLoaded = " Full Page is Loaded ";

// A bridge function without a result, the Java method it must reach, and the lines it must log on
// the way, none if the list is empty.
struct VoidCall {
    void (*call)();
    const char* javaMethod;
    Lines logLines;
};

// The loop of many calls further down picks entries by index 0 to 5, so a change in the number of
// entries needs a change to its modulus.
const VoidCall kVoidCalls[] = {
    {&AdCall_Jni::showFullScreenAd, "showInterstitial", {"show admob interstitial"}},
    {&AdCall_Jni::showSmallBanner, "bannerEnabled", {}},
    {&AdCall_Jni::showChartboostSmallInterstitial, "showChartboostInterstitial", {}},
    {&AdCall_Jni::showChartBoostRewardVideo, "showChartBoostRewardVideo", {}},
    {&AdCall_Jni::showAppLovinInterstitial, "showAppLovinInterstitial",
     {" show applovin interstitial "}},
    {&AdCall_Jni::BackButtonClicked, "BackButtonClicked", {}},
};

using FullActivity = jnitest::ActivityTest<jnitest::Activity::Full>;

// A count of 1 for the named method and a total of 1 together rule out both a wrong target and an
// extra call.
TEST_F(FullActivity, EachVoidFunctionMakesExactlyOneJavaCallAfterItsLogLine) {
    for (const VoidCall& voidCall : kVoidCalls) {
        SCOPED_TRACE(voidCall.javaMethod);
        // The fixture resets the record once per test, so each turn has to start it from zero
        // again.
        jnitest::record::reset();
        jnitest::LogCapture log;
        int referencesBefore = jnitest::localReferenceCount();
        voidCall.call();
        EXPECT_EQ(jnitest::localReferenceCount(), referencesBefore);
        EXPECT_EQ(count(voidCall.javaMethod), 1);
        EXPECT_EQ(total(), 1);
        EXPECT_EQ(log.messages(), voidCall.logLines);
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

// The loaded line appears only when Java answers true: three lines for true, two for false.
TEST_F(FullActivity, AvailabilityQueryReturnsTheJavaAnswerWithItsLogLines) {
    struct Case {
        bool loaded;
        Lines lines;
    };
    const Case cases[] = {{true, {kBefore, kCalled, kLoaded}}, {false, {kBefore, kCalled}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        jnitest::record::reset();
        jnitest::record::setInterstitialLoaded(c.loaded);
        jnitest::LogCapture log;
        int referencesBefore = jnitest::localReferenceCount();
        EXPECT_EQ(AdCall_Jni::isFull_PageAdAvailable(), c.loaded);
        EXPECT_EQ(jnitest::localReferenceCount(), referencesBefore);
        EXPECT_EQ(log.messages(), c.lines);
        for (const jnitest::LogLine& line : log.lines()) {
            EXPECT_EQ(line.priority, engine::LogPriority::Debug);
            EXPECT_EQ(line.tag, engine::kEngineLogTag);
        }
        EXPECT_EQ(count("isInterstitialAvailable"), 1);
    }
}

// The throwing call is recorded too, hence a count of 2 after the second call.
TEST_F(FullActivity, JavaExceptionIsClearedAndTheNextCallWorks) {
    for (const VoidCall& voidCall : kVoidCalls) {
        SCOPED_TRACE(voidCall.javaMethod);
        jnitest::record::reset();
        jnitest::record::throwOnNextCall(voidCall.javaMethod);
        jnitest::LogCapture log;
        voidCall.call();
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(log.messages().back(),
                  std::string("java exception cleared after ") + voidCall.javaMethod);
        voidCall.call();
        EXPECT_EQ(count(voidCall.javaMethod), 2);
        // Both calls log their own lines and only the first adds the exception line: 2 * 1 + 1 = 3
        // for showInterstitial, 2 * 0 + 1 = 1 for bannerEnabled.
        EXPECT_EQ(log.lines().size(), 2 * voidCall.logLines.size() + 1);
    }
}

TEST_F(FullActivity, AvailabilityQueryThatThrowsAnswersFalse) {
    // Java would answer true here, so a false result can come only from the exception. The last
    // call, which no longer throws, gets that true.
    jnitest::record::setInterstitialLoaded(true);
    jnitest::record::throwOnNextCall("isInterstitialAvailable");
    jnitest::LogCapture log;
    EXPECT_FALSE(AdCall_Jni::isFull_PageAdAvailable());
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(log.messages(),
              (Lines{kBefore, kCalled, "java exception cleared after isInterstitialAvailable"}));
    EXPECT_TRUE(AdCall_Jni::isFull_PageAdAvailable());
}

// A phone's VM aborts the process once a native frame holds a few hundred local
// references; -Xcheck:jni reports any JNI misuse on stdout.
TEST_F(FullActivity, HundredThousandCallsInOneNativeFrameHoldNoLocalReference) {
    constexpr int kCalls = 100000;
    jnitest::LogCapture log;
    int referencesBefore = jnitest::localReferenceCount();
    jnitest::StdoutCapture jvmOutput;
    for (int i = 0; i < kCalls; ++i) {
        // Remainders 0 to 5 pick a void function and 6 the query, so all seven bridge functions
        // take turns in the same native frame.
        int which = i % 7;
        if (which == 6) {
            AdCall_Jni::isFull_PageAdAvailable();
        } else {
            kVoidCalls[which].call();
        }
    }
    // The capture ends before the expectations because gtest prints their failures to stdout as
    // well.
    std::string warnings = jvmOutput.finish();
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(jnitest::localReferenceCount(), referencesBefore);
    // Every call must have reached Java, otherwise an unchanged reference count would prove
    // little.
    EXPECT_EQ(total(), kCalls);
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
