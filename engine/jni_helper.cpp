// The JNI lookup: registered VM, per-thread JNIEnv, class and static method.
#include "engine/jni_helper.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace engine::jni {
namespace {

std::atomic<JavaVM*> registeredVm{nullptr};

LookupObserver& lookupObserver() {
    static LookupObserver observer;
    return observer;
}

// Android's jni.h takes JNIEnv** in AttachCurrentThread, the JDK's void**.
struct EnvSlot {
    JNIEnv** env;
    operator JNIEnv**() const { return env; }
    operator void**() const { return reinterpret_cast<void**>(env); }
};

// A thread that the lookup attached is detached when it exits: a thread that
// ends while attached leaks its Java peer, and aborts the process on Android.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment attachment;

JNIEnv* currentThreadEnv(JavaVM* vm) {
    void* env = nullptr;
    jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(EnvSlot{&attached}, nullptr) != JNI_OK) return nullptr;
    attachment.vm = vm;
    return attached;
}

// Classes resolved once, as global references of the registered VM. FindClass on a
// thread that native code attached itself searches only the system class loader,
// which on a phone does not hold the application's classes; a class first found
// on a thread the VM started (or from JNI_OnLoad) is then found from any thread.
std::mutex classesMutex;
std::map<std::string, jclass, std::less<>>& resolvedClasses() {
    static std::map<std::string, jclass, std::less<>> classes;
    return classes;
}

void dropResolvedClasses(JavaVM* vm) {
    std::lock_guard lock(classesMutex);
    auto& classes = resolvedClasses();
    JNIEnv* env = (vm && !classes.empty()) ? currentThreadEnv(vm) : nullptr;
    if (env) {
        for (auto& entry : classes) env->DeleteGlobalRef(entry.second);
    }
    classes.clear();
}

// Clears the exception a failed FindClass or GetStaticMethodID leaves pending.
void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

// A new local reference to the class, resolved on the first call that finds it.
jclass classFor(JNIEnv* env, const char* classPath) {
    std::lock_guard lock(classesMutex);
    auto& classes = resolvedClasses();
    auto known = classes.find(std::string_view(classPath));
    if (known != classes.end()) return static_cast<jclass>(env->NewLocalRef(known->second));
    jclass found = env->FindClass(classPath);
    if (!found) {
        clearPendingException(env);
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(found));
    if (global) classes.emplace(classPath, global);
    return found;
}

bool lookUp(JniMethodInfo& info, const char* classPath, const char* methodName,
            const char* signature) {
    JavaVM* vm = registeredVm.load();
    if (!vm || !classPath || !methodName || !signature) return false;
    JNIEnv* env = currentThreadEnv(vm);
    if (!env) return false;
    jclass classID = classFor(env, classPath);
    if (!classID) return false;
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        clearPendingException(env);
        env->DeleteLocalRef(classID);
        return false;
    }
    info = {env, classID, methodID};
    return true;
}

std::string_view orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

void setJavaVM(JavaVM* vm) {
    JavaVM* previous = registeredVm.exchange(vm);
    if (previous != vm) dropResolvedClasses(previous);
}

bool resolveClass(const char* classPath) {
    JavaVM* vm = registeredVm.load();
    JNIEnv* env = (vm && classPath) ? currentThreadEnv(vm) : nullptr;
    if (!env) return false;
    jclass found = classFor(env, classPath);
    if (found) env->DeleteLocalRef(found);
    return found != nullptr;
}

JavaVM* getJavaVM() { return registeredVm.load(); }

bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                         const char* signature) {
    info = {};
    bool found = lookUp(info, classPath, methodName, signature);
    if (lookupObserver()) {
        lookupObserver()(orEmpty(classPath), orEmpty(methodName), orEmpty(signature), found);
    }
    return found;
}

void setLookupObserver(LookupObserver observer) { lookupObserver() = std::move(observer); }

}  // namespace engine::jni
