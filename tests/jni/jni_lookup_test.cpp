// The engine's JNI lookup against the process's Java VM.
#include "bridge/AdCall_Jni.h"
#include "engine/jni_helper.h"
#include "tests/jni/test_jvm.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

namespace {

using engine::jni::getStaticMethodInfo;
using engine::jni::JniMethodInfo;

// Asks the engine for static methods of the test activity and checks the JniMethodInfo it fills:
// the calling thread's JNIEnv, a class reference and a method ID on success, nulls on failure. The
// fixture clears the Java call record before each test, because the VM and its record outlive a
// single test. Tests that change process-wide engine state, the registered VM or the lookup
// observer, put it back before they end.
constexpr const char* kActivity = "org/kestrel/cpp/AppActivity";
// Present in both test activities.
constexpr const char* kPresent = "bannerEnabled";

class JniLookup : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        env = jnitest::testEnv(error);
        ASSERT_NE(env, nullptr) << error;
        jnitest::record::reset();
    }

    // Belongs to the thread that runs the tests. A JNIEnv is valid on its own thread only, so a
    // worker must use the one its lookup returns.
    JNIEnv* env = nullptr;
};

// Thread.activeCount counts the live threads of the caller's thread group and its subgroups, so
// only the difference between two readings matters here.
int javaActiveThreadCount(JNIEnv* env) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    jmethodID activeCount = env->GetStaticMethodID(threadClass, "activeCount", "()I");
    jint threads = env->CallStaticIntMethod(threadClass, activeCount);
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(threadClass);
    return threads;
}

TEST_F(JniLookup, FindsAStaticMethodForTheCallingThread) {
    JniMethodInfo info;
    ASSERT_TRUE(getStaticMethodInfo(info, kActivity, kPresent, "()V"));
    EXPECT_EQ(info.env, env);
    EXPECT_NE(info.classID, nullptr);
    EXPECT_NE(info.methodID, nullptr);
    // A successful lookup hands over a local reference, and the caller has to delete it.
    env->DeleteLocalRef(info.classID);
}

TEST_F(JniLookup, FailedLookupLeavesNothingBehind) {
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
    };
    const Case cases[] = {
        {"org/kestrel/cpp/NoSuchActivity", kPresent, "()V"},
        {kActivity, "noSuchMethod", "()V"},
        {kActivity, kPresent, "()Z"},
        {nullptr, kPresent, "()V"},
        {kActivity, nullptr, "()V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classPath ? c.classPath : "null class path");
        SCOPED_TRACE(c.method ? c.method : "null method");
        // The non-null env shows that a failed lookup clears the struct and does not merely leave
        // it untouched.
        JniMethodInfo info{env, jclass{}, jmethodID{}};
        int referencesBefore = jnitest::localReferenceCount();
        EXPECT_FALSE(getStaticMethodInfo(info, c.classPath, c.method, c.signature));
        // With "noSuchMethod" the class itself exists, so a reference taken to it on the way must
        // be gone again.
        EXPECT_EQ(jnitest::localReferenceCount(), referencesBefore);
        EXPECT_EQ(info.env, nullptr);
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

TEST_F(JniLookup, WithoutARegisteredVmEveryLookupAndCallFails) {
    JavaVM* vm = engine::jni::getJavaVM();
    engine::jni::setJavaVM(nullptr);
    JniMethodInfo info;
    EXPECT_FALSE(getStaticMethodInfo(info, kActivity, kPresent, "()V"));
    EXPECT_EQ(info.classID, nullptr);
    AdCall_Jni::showSmallBanner();
    AdCall_Jni::showChartBoostRewardVideo();
    EXPECT_FALSE(AdCall_Jni::isFull_PageAdAvailable());
    // The checks above are EXPECTs, which do not leave the test, so this line is reached even when
    // one fails and later tests get their VM back.
    engine::jni::setJavaVM(vm);
    EXPECT_EQ(jnitest::record::total(), 0);
}

TEST_F(JniLookup, ObserverHearsEveryLookupWithItsOutcome) {
    using Report = std::tuple<std::string, std::string, std::string, bool>;
    std::vector<Report> reports;
    // The observer holds a reference to the local vector, so it must be removed before the test
    // returns. The views are copied into strings because they need not outlive the call.
    engine::jni::setLookupObserver([&](std::string_view classPath, std::string_view method,
                                       std::string_view signature, bool found) {
        reports.emplace_back(classPath, method, signature, found);
    });
    AdCall_Jni::showSmallBanner();
    JniMethodInfo info;
    getStaticMethodInfo(info, kActivity, "noSuchMethod", "()V");
    engine::jni::setLookupObserver({});
    // Runs after the observer is removed and must add nothing: three lookups, two reports.
    AdCall_Jni::showSmallBanner();
    EXPECT_EQ(reports, (std::vector<Report>{{kActivity, kPresent, "()V", true},
                                            {kActivity, "noSuchMethod", "()V", false}}));
}

TEST_F(JniLookup, AttachesAnUnattachedThreadAndDetachesItWhenItEnds) {
    int threadsBefore = javaActiveThreadCount(env);
    bool found = false;
    bool ownEnv = false;
    std::thread worker([&] {
        JniMethodInfo info;
        // The worker never attaches itself; the lookup has to do it and return this thread's
        // JNIEnv.
        found = getStaticMethodInfo(info, kActivity, kPresent, "()V");
        if (!found) return;
        ownEnv = info.env != env;
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
        info.env->DeleteLocalRef(info.classID);
    });
    worker.join();
    EXPECT_TRUE(found);
    EXPECT_TRUE(ownEnv);
    EXPECT_EQ(jnitest::record::count(kPresent), 1);
    // Read after the join, when the worker has ended. A thread left attached would raise the
    // reading, for example from 1 to 2.
    EXPECT_EQ(javaActiveThreadCount(env), threadsBefore);
}

}  // namespace
