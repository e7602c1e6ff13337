// The JNI test program's shared VM, Java call record and captures, and its main:
// "--activity=bare" loads the activity that lacks some bridge methods.
#include "tests/jni/test_jvm.h"

#include "engine/jni_helper.h"
#include "engine/platform.h"
#include "hosts/jvm/embedded_jvm.h"

#include <gtest/gtest.h>
#include <jvmti.h>
#include <unistd.h>

#include <cstring>

namespace jnitest {
namespace {

// Starts one Java VM on first use and gives test code JNI access to it. The chosen activity
// matters only through the class path, which is read once at that start, so it must be selected
// before anything asks for the VM. The record functions share withRecord, which handles the local
// frame and exceptions, while local references are counted through a separate JVMTI environment of
// the same VM. The two captures hold process-wide state, the installed platform and file
// descriptor 1, and give it back when they are destroyed.
Activity chosenActivity = Activity::Full;

const char* classPath() {
    return chosenActivity == Activity::Full ? JNI_TEST_CLASSES_FULL : JNI_TEST_CLASSES_BARE;
}

// Calls a static method of CallRecord inside its own local frame, so the test's
// own JNI use leaves no local reference behind.
template <typename Call>
auto withRecord(const char* name, const char* signature, Call call) {
    std::string error;
    JNIEnv* env = testEnv(error);
    // The call inside decltype is not run; it only supplies the result type. An int result starts
    // at 0, which is also what a failed lookup returns.
    decltype(call(env, jclass{}, jmethodID{})) result{};
    if (!env || env->PushLocalFrame(8) != JNI_OK) return result;
    jclass recordClass = env->FindClass("org/kestrel/cpp/CallRecord");
    jmethodID method = recordClass ? env->GetStaticMethodID(recordClass, name, signature) : nullptr;
    if (method) result = call(env, recordClass, method);
    // A pending exception has to go before further JNI work. ExceptionDescribe prints it and
    // clears it as well.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "CallRecord." << name << " threw";
    }
    // Frees the class reference and any string the call created.
    env->PopLocalFrame(nullptr);
    return result;
}

}  // namespace

Activity activity() { return chosenActivity; }

void selectActivity(Activity chosen) { chosenActivity = chosen; }

// Kept apart from the engine's registration, which some tests take away.
JavaVM* processVm(std::string& error) {
    static std::string startError;
    // Initialized once, so a failed start is not retried: later calls return null again with the
    // same startError.
    static JavaVM* const vm =
        hosts::jvm::startEmbeddedJvm(classPath(), startError, {"-Xcheck:jni", "-Xmx128m"})
            ? engine::jni::getJavaVM()
            : nullptr;
    error = startError;
    return vm;
}

JNIEnv* testEnv(std::string& error) {
    JavaVM* vm = processVm(error);
    void* env = nullptr;
    // GetEnv does not attach a thread, so one the VM does not know gets null here even though the
    // VM runs.
    if (!vm || vm->GetEnv(&env, JNI_VERSION_1_8) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

namespace {

jint JNICALL countLocalRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong,
                            jlong, jlong, jlong*, jlong*, jint, void* count) {
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL) ++*static_cast<int*>(count);
    return 0;  // roots only: the objects' own references are not followed
}

jvmtiEnv* toolInterface() {
    // One JVMTI environment serves the whole process; a failure to get it is remembered too.
    static jvmtiEnv* const tool = [] {
        jvmtiEnv* created = nullptr;
        std::string error;
        JavaVM* vm = processVm(error);
        if (!vm || vm->GetEnv(reinterpret_cast<void**>(&created), JVMTI_VERSION_1_2) != JNI_OK) {
            return static_cast<jvmtiEnv*>(nullptr);
        }
        jvmtiCapabilities capabilities{};
        // FollowReferences is refused without this capability, although no object is tagged here.
        capabilities.can_tag_objects = 1;
        return created->AddCapabilities(&capabilities) == JVMTI_ERROR_NONE ? created : nullptr;
    }();
    return tool;
}

}  // namespace

int localReferenceCount() {
    jvmtiEnv* tool = toolInterface();
    int count = 0;
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = countLocalRoot;
    if (!tool ||
        tool->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) {
        ADD_FAILURE() << "JVMTI cannot count local references";
        return -1;
    }
    return count;
}

namespace record {

int count(const char* method) {
    return withRecord("count", "(Ljava/lang/String;)I", [&](JNIEnv* env, jclass c, jmethodID m) {
        // The new string is a local reference, released with withRecord's frame.
        return env->CallStaticIntMethod(c, m, env->NewStringUTF(method));
    });
}

int total() {
    return withRecord("total", "()I", [](JNIEnv* env, jclass c, jmethodID m) {
        return env->CallStaticIntMethod(c, m);
    });
}

void reset() {
    withRecord("reset", "()V", [](JNIEnv* env, jclass c, jmethodID m) {
        env->CallStaticVoidMethod(c, m);
        // withRecord stores the result in a variable, which cannot be void, so calls without a
        // result return a dummy 0.
        return 0;
    });
}

void throwOnNextCall(const char* method) {
    withRecord("throwOnNextCall", "(Ljava/lang/String;)V", [&](JNIEnv* env, jclass c, jmethodID m) {
        env->CallStaticVoidMethod(c, m, env->NewStringUTF(method));
        return 0;
    });
}

void setInterstitialLoaded(bool loaded) {
    withRecord("setInterstitialLoaded", "(Z)V", [&](JNIEnv* env, jclass c, jmethodID m) {
        env->CallStaticVoidMethod(c, m, loaded ? JNI_TRUE : JNI_FALSE);
        return 0;
    });
}

}  // namespace record

// The bridge runs on a platform with only a log: no assets, store or sound.
LogCapture::LogCapture() {
    engine::Platform platform;
    // The lambda keeps a pointer to this object, so the capture must stay at one address while
    // installed. The views are copied because the lines are read later.
    platform.log = [this](engine::LogPriority priority, std::string_view tag, std::string_view message) {
        lines_.push_back({priority, std::string(tag), std::string(message)});
    };
    engine::installPlatform(std::move(platform));
}

// Runs before lines_ is destroyed, so the log callback is taken away while its target still
// exists.
LogCapture::~LogCapture() { engine::uninstallPlatform(); }

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> texts;
    for (const LogLine& line : lines_) texts.push_back(line.message);
    return texts;
}

StdoutCapture::StdoutCapture() {
    // Text buffered earlier belongs to the real stdout and must leave before the descriptor is
    // switched.
    std::fflush(stdout);
    file_ = std::tmpfile();
    savedStdout_ = dup(STDOUT_FILENO);
    if (file_ && savedStdout_ >= 0) dup2(fileno(file_), STDOUT_FILENO);
}

// After an explicit finish() file_ is null, so this second call does nothing.
StdoutCapture::~StdoutCapture() { finish(); }

std::string StdoutCapture::finish() {
    std::string text;
    if (!file_) return text;
    // Has to come before the descriptor is restored, or buffered text would go to the real stdout
    // and be missing from the result.
    std::fflush(stdout);
    if (savedStdout_ >= 0) {
        dup2(savedStdout_, STDOUT_FILENO);
        close(savedStdout_);
    }
    // Writing through descriptor 1 moved the shared file position to the end, so reading starts
    // with a rewind.
    std::rewind(file_);
    char buffer[4096];
    // Reads in blocks until one comes back empty: 10000 bytes arrive as 4096, 4096 and 1808.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    std::fclose(file_);
    file_ = nullptr;
    return text;
}

}  // namespace jnitest

int main(int argc, char** argv) {
    // Unbuffered, so nothing is lost when LeakSanitizer ends the process at exit.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Takes GoogleTest's own flags out of argv first. The activity is then chosen before the tests
    // run, since the first one to need the VM fixes its class path.
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--activity=bare") == 0) {
            jnitest::selectActivity(jnitest::Activity::Bare);
        }
    }
    return RUN_ALL_TESTS();
}
