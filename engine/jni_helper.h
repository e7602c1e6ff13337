// The JNI lookup: finds a static Java method for the calling thread.
//
// A host registers the Java VM once (on a phone the platform glue does it, on the
// desktop the embedded JVM). A lookup then gets the calling thread's JNIEnv,
// attaching the thread if it is not attached yet (such a thread is detached again
// when it exits), finds the class and the static method, and clears any Java
// exception a failed step leaves pending, so the caller never runs into one.
//
// A class is resolved once, at the first lookup that finds it, and kept as a global
// reference until another VM is registered. Only a thread the VM knows (one that
// Java started, or JNI_OnLoad) sees the application's class loader, so the first
// lookup of a class must happen there; lookups from threads that native code
// attached itself then find the same class. A phone host calls resolveClass from
// JNI_OnLoad for the classes its game calls.
#pragma once

#include <jni.h>

#include <functional>
#include <string_view>

namespace engine::jni {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// The VM every lookup uses; null (the default) makes every lookup fail.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// Resolves a class for every later lookup from the calling thread's class loader;
// false when the class cannot be found there.
bool resolveClass(const char* classPath);

// Looks up a static method by class path ("org/kestrel/cpp/AppActivity"), name and
// JNI signature ("()V"). On success the caller owns info.classID, a local
// reference, and must DeleteLocalRef it. On failure info is left empty and no
// Java exception is pending.
bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                         const char* signature);

// Told of every lookup, found or not: (classPath, methodName, signature, found).
using LookupObserver =
    std::function<void(std::string_view, std::string_view, std::string_view, bool)>;
// Replaces the observer; an empty one stops the reports.
void setLookupObserver(LookupObserver observer);

}  // namespace engine::jni
