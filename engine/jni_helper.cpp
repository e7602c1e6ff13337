// The JNI lookup: registered VM, per-thread JNIEnv, class and static method.
#include "engine/jni_helper.h"

#include <atomic>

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

// Clears the exception a failed FindClass or GetStaticMethodID leaves pending.
void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

bool lookUp(JniMethodInfo& info, const char* classPath, const char* methodName,
            const char* signature) {
    JavaVM* vm = registeredVm.load();
    if (!vm || !classPath || !methodName || !signature) return false;
    JNIEnv* env = currentThreadEnv(vm);
    if (!env) return false;
    jclass classID = env->FindClass(classPath);
    if (!classID) {
        clearPendingException(env);
        return false;
    }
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

void setJavaVM(JavaVM* vm) { registeredVm.store(vm); }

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
