// The JNI lookup when the activity lives in the application's own class loader, as
// on a phone: the classes are not on the VM's class path but behind a
// URLClassLoader. A lookup made in a native method that Java called resolves the
// activity; a thread that native code attached itself must then find it too.
#include "bridge/AdCall_Jni.h"
#include "engine/jni_helper.h"
#include "hosts/jvm/embedded_jvm.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

constexpr const char* kBannerMethod = "bannerEnabled";

JNIEnv* processEnv(std::string& error) {
    static std::string startError;
    static const bool started =
        hosts::jvm::startEmbeddedJvm(JNI_TEST_CLASSES_NONE, startError, {"-Xcheck:jni", "-Xmx128m"});
    error = startError;
    void* env = nullptr;
    JavaVM* vm = engine::jni::getJavaVM();
    if (!started || !vm || vm->GetEnv(&env, JNI_VERSION_1_8) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// A Java call's result, or null when it threw (the exception is then described).
template <typename Result>
Result unlessThrown(JNIEnv* env, Result result) {
    if (!env->ExceptionCheck()) return result;
    env->ExceptionDescribe();
    return Result{};
}

// A URLClassLoader over the folder of the application's classes.
jobject applicationLoader(JNIEnv* env) {
    jclass urlClass = env->FindClass("java/net/URL");
    jmethodID urlFromText = env->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
    std::string folder = std::string("file:") + JNI_TEST_CLASSES_LOADER + "/";
    jobject url = env->NewObject(urlClass, urlFromText, env->NewStringUTF(folder.c_str()));
    jobjectArray urls = env->NewObjectArray(1, urlClass, url);
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    jmethodID newInstance = env->GetStaticMethodID(loaderClass, "newInstance",
                                                   "([Ljava/net/URL;)Ljava/net/URLClassLoader;");
    return unlessThrown(env, env->CallStaticObjectMethod(loaderClass, newInstance, urls));
}

jclass loadClass(JNIEnv* env, jobject loader, const char* name) {
    jclass loaderClass = env->GetObjectClass(loader);
    jmethodID load = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    return static_cast<jclass>(
        unlessThrown(env, env->CallObjectMethod(loader, load, env->NewStringUTF(name))));
}

int recordedCalls(JNIEnv* env, jobject loader, const char* method) {
    jclass record = loadClass(env, loader, "org.kestrel.cpp.CallRecord");
    if (!record) return -1;
    jmethodID count = env->GetStaticMethodID(record, "count", "(Ljava/lang/String;)I");
    return unlessThrown(env, env->CallStaticIntMethod(record, count, env->NewStringUTF(method)));
}

void JNICALL enterFromJava(JNIEnv*, jclass) { AdCall_Jni::showSmallBanner(); }

TEST(ApplicationClassLoader, NativelyAttachedThreadFindsTheActivityResolvedOnAJavaThread) {
    std::string error;
    JNIEnv* env = processEnv(error);
    ASSERT_NE(env, nullptr) << error;
    ASSERT_EQ(env->PushLocalFrame(32), JNI_OK);
    jobject loader = applicationLoader(env);
    ASSERT_NE(loader, nullptr);
    jclass entry = loadClass(env, loader, "org.kestrel.cpp.NativeEntry");
    ASSERT_NE(entry, nullptr);
    const JNINativeMethod natives[] = {{const_cast<char*>("enter"), const_cast<char*>("()V"),
                                        reinterpret_cast<void*>(&enterFromJava)}};
    ASSERT_EQ(env->RegisterNatives(entry, natives, 1), JNI_OK);

    // The system class loader does not hold the activity: the fixture is a phone's.
    engine::jni::JniMethodInfo info;
    EXPECT_FALSE(engine::jni::getStaticMethodInfo(info, "org/kestrel/cpp/AppActivity",
                                                  kBannerMethod, "()V"));

    env->CallStaticVoidMethod(entry, env->GetStaticMethodID(entry, "enter", "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_EQ(recordedCalls(env, loader, kBannerMethod), 1);

    JavaVM* vm = engine::jni::getJavaVM();
    bool attached = false;
    std::thread worker([&] {
        JNIEnv* workerEnv = nullptr;
        attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&workerEnv), nullptr) == JNI_OK;
        if (!attached) return;
        AdCall_Jni::showSmallBanner();
        vm->DetachCurrentThread();
    });
    worker.join();
    ASSERT_TRUE(attached);
    EXPECT_EQ(recordedCalls(env, loader, kBannerMethod), 2);
    EXPECT_FALSE(env->ExceptionCheck());
    env->PopLocalFrame(nullptr);
}

}  // namespace
