// The subset's calls on a real VM; see subset_probe.h. The header is named by its
// path, ahead of the JDK's <jni.h> that the engine's include folders give.
#include "tests/jni/subset_probe.h"

#include "engine/jni_subset/jni.h"

#include <thread>
#include <utility>

namespace subset_probe {
namespace {

// Runs a chain of JNI calls on a VM and reports the first wrong result as a short message, an
// empty string meaning success. probe takes the JNIEnv of its own thread, which must already be
// attached, and passes it to calls. Only when that succeeds does it start a second thread for
// onAttachedThread, which fetches its own JNIEnv because one is valid only on its own thread.
constexpr const char* kActivity = "org/kestrel/cpp/AppActivity";

std::string onAttachedThread(JavaVM* vm) {
    void* env = nullptr;
    // The VM does not know a freshly started native thread, so anything but JNI_EDETACHED here
    // means that GetEnv or the constant is wrong.
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_EDETACHED) return "a new thread's GetEnv is not JNI_EDETACHED";
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK || !env) return "AttachCurrentThread failed";
    jclass found = static_cast<JNIEnv*>(env)->FindClass("java/lang/Character");
    if (!found) return "FindClass on an attached thread failed";
    static_cast<JNIEnv*>(env)->DeleteLocalRef(found);
    // A thread that attached itself must detach before it ends; the env is not used after this.
    if (vm->DetachCurrentThread() != JNI_OK) return "DetachCurrentThread failed";
    return {};
}

std::string calls(JNIEnv* env) {
    // A failed lookup must both return null and leave an exception pending. It has to be cleared
    // before the next FindClass, as JNI allows few calls while one is pending.
    if (env->FindClass("no/such/Class") || !env->ExceptionCheck()) return "a missing class left no exception";
    env->ExceptionClear();
    if (env->ExceptionCheck()) return "ExceptionClear left the exception";

    jclass character = env->FindClass("java/lang/Character");
    jmethodID isDigit = character ? env->GetStaticMethodID(character, "isDigit", "(C)Z") : nullptr;
    if (!isDigit) return "Character.isDigit(C) not found";
    // One true and one false answer are needed, since a call that ignored its argument could pass
    // with either alone.
    for (auto [letter, digit] : {std::pair{'7', JNI_TRUE}, std::pair{'x', JNI_FALSE}}) {
        // A Java char travels through C varargs as an int, so '7' is passed as 55.
        jboolean answer = env->CallStaticBooleanMethod(character, isDigit, static_cast<int>(letter));
        if (env->ExceptionCheck() || answer != digit) return "Character.isDigit answered wrong";
    }
    jobject global = env->NewGlobalRef(character);
    jobject local = global ? env->NewLocalRef(global) : nullptr;
    if (!local) return "NewGlobalRef or NewLocalRef failed";
    env->DeleteLocalRef(local);
    env->DeleteGlobalRef(global);
    env->DeleteLocalRef(character);

    jclass activity = env->FindClass(kActivity);
    jmethodID available = activity ? env->GetStaticMethodID(activity, "isInterstitialAvailable", "()Z") : nullptr;
    jmethodID show = activity ? env->GetStaticMethodID(activity, "showInterstitial", "()V") : nullptr;
    if (!available || !show) return "the activity's methods not found";
    jboolean answer = env->CallStaticBooleanMethod(activity, available);
    // Holds only if the caller has set the activity's record to loaded beforehand.
    if (env->ExceptionCheck() || answer != JNI_TRUE) return "isInterstitialAvailable answered wrong";
    env->CallStaticVoidMethod(activity, show);
    if (env->ExceptionCheck()) return "showInterstitial threw";
    env->DeleteLocalRef(activity);
    return {};
}

}  // namespace

std::string probe(void* untyped) {
    auto* vm = static_cast<JavaVM*>(untyped);
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return "GetEnv on the VM's thread failed";
    std::string failed = calls(static_cast<JNIEnv*>(env));
    if (!failed.empty()) return failed;
    // The thread writes failed by reference, so it may be read only after the join.
    std::thread other([&] { failed = onAttachedThread(vm); });
    other.join();
    return failed;
}

}  // namespace subset_probe
