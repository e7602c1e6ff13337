// The part of JNI's C++ interface that the engine's JNI lookup and the activity
// bridge use, for a build that has no JDK or NDK to take jni.h from (the browser,
// the desktop package, the cross builds): the game then builds without any Java kit.
// The types and the calls are JNI's own, laid out as every Java VM fixes
// its function tables, so the lookup works the same against a VM (tests/jni holds
// the slots against a JDK's jni.h). A build with the embedded Java VM uses the JDK's.
#pragma once

#include "engine/jni_subset/jni_slots.h"

#include <cstdarg>
#include <cstdint>

using jint = std::int32_t;
using jboolean = std::uint8_t;
using jsize = jint;

namespace jni_subset {
class Object {};
class Class : public Object {};
struct Method;
}  // namespace jni_subset
using jobject = jni_subset::Object*;
using jclass = jni_subset::Class*;
using jmethodID = jni_subset::Method*;

inline constexpr jboolean JNI_FALSE = 0;
inline constexpr jboolean JNI_TRUE = 1;
inline constexpr jint JNI_OK = jni_subset::kOk;
inline constexpr jint JNI_EDETACHED = jni_subset::kDetached;
inline constexpr jint JNI_VERSION_1_6 = jni_subset::kVersion1_6;

namespace jni_subset {

// A table entry, cast to its function's own type where it is called (every
// function pointer type converts to this one and back).
using Slot = void (*)();

template <typename Function>
Function at(const Slot* table, std::size_t slot) {
    return reinterpret_cast<Function>(table[slot]);
}

}  // namespace jni_subset

struct JNINativeInterface_ {
    jni_subset::Slot slots[jni_subset::kEnvTableSlots];
};

struct JNIEnv_ {
    const JNINativeInterface_* functions;

    jclass FindClass(const char* name) {
        return call<jclass (*)(JNIEnv_*, const char*)>(jni_subset::kFindClass)(this, name);
    }
    void ExceptionClear() { call<void (*)(JNIEnv_*)>(jni_subset::kExceptionClear)(this); }
    jboolean ExceptionCheck() { return call<jboolean (*)(JNIEnv_*)>(jni_subset::kExceptionCheck)(this); }
    jobject NewGlobalRef(jobject object) {
        return call<jobject (*)(JNIEnv_*, jobject)>(jni_subset::kNewGlobalRef)(this, object);
    }
    void DeleteGlobalRef(jobject object) {
        call<void (*)(JNIEnv_*, jobject)>(jni_subset::kDeleteGlobalRef)(this, object);
    }
    jobject NewLocalRef(jobject object) {
        return call<jobject (*)(JNIEnv_*, jobject)>(jni_subset::kNewLocalRef)(this, object);
    }
    void DeleteLocalRef(jobject object) {
        call<void (*)(JNIEnv_*, jobject)>(jni_subset::kDeleteLocalRef)(this, object);
    }
    jmethodID GetStaticMethodID(jclass type, const char* name, const char* signature) {
        using Function = jmethodID (*)(JNIEnv_*, jclass, const char*, const char*);
        return call<Function>(jni_subset::kGetStaticMethodID)(this, type, name, signature);
    }
    jboolean CallStaticBooleanMethod(jclass type, jmethodID method, ...) {
        va_list arguments;
        va_start(arguments, method);
        using Function = jboolean (*)(JNIEnv_*, jclass, jmethodID, va_list);
        jboolean answer = call<Function>(jni_subset::kCallStaticBooleanMethodV)(this, type, method, arguments);
        va_end(arguments);
        return answer;
    }
    void CallStaticVoidMethod(jclass type, jmethodID method, ...) {
        va_list arguments;
        va_start(arguments, method);
        using Function = void (*)(JNIEnv_*, jclass, jmethodID, va_list);
        call<Function>(jni_subset::kCallStaticVoidMethodV)(this, type, method, arguments);
        va_end(arguments);
    }

private:
    template <typename Function>
    Function call(std::size_t slot) const {
        return jni_subset::at<Function>(functions->slots, slot);
    }
};
using JNIEnv = JNIEnv_;

struct JNIInvokeInterface_ {
    jni_subset::Slot slots[jni_subset::kVmTableSlots];
};

struct JavaVM_ {
    const JNIInvokeInterface_* functions;

    jint GetEnv(void** env, jint version) {
        return call<jint (*)(JavaVM_*, void**, jint)>(jni_subset::kGetEnv)(this, env, version);
    }
    jint AttachCurrentThread(void** env, void* arguments) {
        using Function = jint (*)(JavaVM_*, void**, void*);
        return call<Function>(jni_subset::kAttachCurrentThread)(this, env, arguments);
    }
    jint DetachCurrentThread() { return call<jint (*)(JavaVM_*)>(jni_subset::kDetachCurrentThread)(this); }

private:
    template <typename Function>
    Function call(std::size_t slot) const {
        return jni_subset::at<Function>(functions->slots, slot);
    }
};
using JavaVM = JavaVM_;
