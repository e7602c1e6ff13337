// engine/jni_subset's function table slots and constants against the JDK's jni.h:
// a build without a JDK calls a VM through those slots.
#include "engine/jni_subset/jni_slots.h"

#include <jni.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace {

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

}  // namespace
