// Embedded Java VM: finds and loads libjvm.so, creates the VM once per process.
#include "hosts/jvm/embedded_jvm.h"

#include "engine/jni_helper.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace hosts::jvm {
namespace {

namespace fs = std::filesystem;
using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// Relative to a JDK's own folder, so the same tail fits JAVA_HOME and each folder under the JVM
// root.
constexpr const char* kLibjvm = "lib/server/libjvm.so";
constexpr const char* kPreferredJdk = "java-17-openjdk-amd64";

// Set once JNI_CreateJavaVM has been called: the JVM refuses a second create
// in the same process, even after a failed one or after DestroyJavaVM.
std::mutex startMutex;
bool createAttempted = false;

bool isFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

// Compares canonical paths, so a JDK reached through two names is listed once: if default-java
// links to java-17-openjdk-amd64, both give the same text and the later one is dropped.
void addIfPresent(std::vector<std::string>& found, const fs::path& path) {
    std::string text = fs::weakly_canonical(path).string();
    if (isFile(path) && std::find(found.begin(), found.end(), text) == found.end()) {
        found.push_back(text);
    }
}

// A root that is missing or unreadable gives an empty list, since the error code keeps the
// iterator's constructor from throwing. Entries that are no JDK may be listed here; addIfPresent
// drops them. Sorting fixes the order of trial, which directory order does not promise.
std::vector<fs::path> jdkFolders(const fs::path& jvmRoot) {
    std::vector<fs::path> folders;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(jvmRoot, ignored)) {
        folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Each candidate that fails adds its reason to error, so the final message covers them all. The
// text also stays there when a later candidate works, so error means something only after a null
// result.
CreateJavaVM loadCreateFunction(std::string& error) {
    const char* javaHome = std::getenv("JAVA_HOME");
    std::vector<std::string> candidates = libjvmCandidates(javaHome);
    if (candidates.empty()) {
        error = "no libjvm.so found: install a JDK or set JAVA_HOME";
        return nullptr;
    }
    error = "no usable libjvm.so:";
    for (const std::string& path : candidates) {
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            error += std::string(" ") + dlerror();
            continue;
        }
        // The library stays loaded for the life of the process, like the VM.
        void* create = dlsym(library, "JNI_CreateJavaVM");
        if (create) return reinterpret_cast<CreateJavaVM>(create);
        error += " " + path + " lacks JNI_CreateJavaVM";
    }
    return nullptr;
}

// A status outside the table is given as its number: JNI_ERR, which is -1, becomes "status -1".
std::string statusText(jint status) {
    struct Meaning {
        jint status;
        const char* text;
    };
    static constexpr Meaning meanings[] = {
        {JNI_EVERSION, "unsupported JNI version"}, {JNI_ENOMEM, "not enough memory"},
        {JNI_EEXIST, "a Java VM already exists"},  {JNI_EINVAL, "invalid option"},
    };
    for (const Meaning& meaning : meanings) {
        if (meaning.status == status) return meaning.text;
    }
    return "status " + std::to_string(status);
}

// The options are taken by value because JavaVMOption wants a writable char pointer. Each one
// points into these strings, which must stay in place until create returns.
bool createVm(CreateJavaVM create, std::vector<std::string> options, std::string& error) {
    std::vector<JavaVMOption> vmOptions(options.size());
    for (size_t i = 0; i < options.size(); ++i) vmOptions[i].optionString = options[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the create fail instead of being dropped in silence.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint status = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        error = "JNI_CreateJavaVM failed: " + statusText(status);
        return false;
    }
    engine::jni::setJavaVM(vm);
    return true;
}

}  // namespace

std::vector<std::string> libjvmCandidates(const char* javaHome, const std::string& jvmRoot) {
    std::vector<std::string> found;
    if (javaHome && *javaHome) addIfPresent(found, fs::path(javaHome) / kLibjvm);
    addIfPresent(found, fs::path(jvmRoot) / kPreferredJdk / kLibjvm);
    for (const fs::path& folder : jdkFolders(jvmRoot)) addIfPresent(found, folder / kLibjvm);
    return found;
}

bool startEmbeddedJvm(const std::string& classPath, std::string& error,
                      const std::vector<std::string>& extraOptions) {
    std::lock_guard lock(startMutex);
    if (createAttempted) {
        error = "a Java VM was already created in this process";
        return false;
    }
    CreateJavaVM create = loadCreateFunction(error);
    if (!create) return false;
    // Set after the library is found and before the create: a missing libjvm.so leaves a later
    // call free to try again, while a create that fails does not.
    createAttempted = true;
    // -Xrs leaves SIGINT, SIGTERM, SIGHUP and SIGQUIT to the host program.
    std::vector<std::string> options{"-Djava.class.path=" + classPath, "-Xrs"};
    options.insert(options.end(), extraOptions.begin(), extraOptions.end());
    return createVm(create, options, error);
}

}  // namespace hosts::jvm
