// engine/jni_subset against the JDK: its function table slots and constants against
// the JDK's jni.h, and its calls on the test program's real VM.
#include "engine/jni_subset/jni_slots.h"
#include "tests/jni/subset_probe.h"
#include "tests/jni/test_jvm.h"

#include <jni.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Checks the engine's own JNI declarations against the JDK's. The first two tests compare numbers:
// table positions, where the subset counts slots and the JDK's structs give byte offsets, and
// three constants. The last test hands the process's VM to subset_probe::probe and then reads the
// Java call record, so a call counts only if it arrived on the Java side.
struct SlotCase {
    const char* name;
    std::size_t jdkOffset;
    std::size_t subsetSlot;
};

TEST(JniSubset, TableSlotsAreTheJdks) {
    const SlotCase envCases[] = {
        {"FindClass", offsetof(JNINativeInterface_, FindClass), jni_subset::kFindClass},
        {"ExceptionClear", offsetof(JNINativeInterface_, ExceptionClear), jni_subset::kExceptionClear},
        {"NewGlobalRef", offsetof(JNINativeInterface_, NewGlobalRef), jni_subset::kNewGlobalRef},
        {"DeleteGlobalRef", offsetof(JNINativeInterface_, DeleteGlobalRef), jni_subset::kDeleteGlobalRef},
        {"DeleteLocalRef", offsetof(JNINativeInterface_, DeleteLocalRef), jni_subset::kDeleteLocalRef},
        {"NewLocalRef", offsetof(JNINativeInterface_, NewLocalRef), jni_subset::kNewLocalRef},
        {"GetStaticMethodID", offsetof(JNINativeInterface_, GetStaticMethodID), jni_subset::kGetStaticMethodID},
        {"CallStaticBooleanMethodV", offsetof(JNINativeInterface_, CallStaticBooleanMethodV),
         jni_subset::kCallStaticBooleanMethodV},
        {"CallStaticVoidMethodV", offsetof(JNINativeInterface_, CallStaticVoidMethodV),
         jni_subset::kCallStaticVoidMethodV},
        {"ExceptionCheck", offsetof(JNINativeInterface_, ExceptionCheck), jni_subset::kExceptionCheck},
    };
    // Each table entry is one pointer wide, so slot times pointer size gives the byte offset: with
    // 8-byte pointers, slot 6 must lie at byte 48. EXPECT keeps the loop going, so one run names
    // every row that differs.
    for (const SlotCase& c : envCases) EXPECT_EQ(c.jdkOffset, c.subsetSlot * sizeof(void*)) << "JNIEnv " << c.name;

    const SlotCase vmCases[] = {
        {"AttachCurrentThread", offsetof(JNIInvokeInterface_, AttachCurrentThread), jni_subset::kAttachCurrentThread},
        {"DetachCurrentThread", offsetof(JNIInvokeInterface_, DetachCurrentThread), jni_subset::kDetachCurrentThread},
        {"GetEnv", offsetof(JNIInvokeInterface_, GetEnv), jni_subset::kGetEnv},
    };
    for (const SlotCase& c : vmCases) EXPECT_EQ(c.jdkOffset, c.subsetSlot * sizeof(void*)) << "JavaVM " << c.name;
}

TEST(JniSubset, ConstantsAreTheJdks) {
    EXPECT_EQ(JNI_OK, jni_subset::kOk);
    EXPECT_EQ(JNI_EDETACHED, jni_subset::kDetached);
    EXPECT_EQ(JNI_VERSION_1_6, jni_subset::kVersion1_6);
}

TEST(JniSubset, CallsReachARealVm) {
    // The probe looks up the activity's two interstitial methods, and the bare activity may lack
    // them.
    if (jnitest::activity() != jnitest::Activity::Full) GTEST_SKIP() << "needs the full activity (--activity=full)";
    std::string error;
    JNIEnv* env = jnitest::testEnv(error);
    ASSERT_NE(env, nullptr) << error;
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    // Clearing the record first makes the counts of 1 below the probe's own calls. The loaded flag
    // must be true because the probe accepts only JNI_TRUE from isInterstitialAvailable.
    jnitest::record::reset();
    jnitest::record::setInterstitialLoaded(true);
    EXPECT_EQ(subset_probe::probe(vm), "");
    EXPECT_EQ(jnitest::record::count("isInterstitialAvailable"), 1);
    EXPECT_EQ(jnitest::record::count("showInterstitial"), 1);
    // The VM and its record are shared by the whole process, so the flag is put back for later
    // tests.
    jnitest::record::setInterstitialLoaded(false);
}

}  // namespace
