// Shared pieces of the JNI test program: the one Java VM of the process, the Java
// call record of the test activity, and captures of log lines and of stdout.
#pragma once

#include "engine/log.h"

#include <jni.h>

#include <cstdio>
#include <string>
#include <vector>

namespace jnitest {

// Which test activity the VM loaded: every bridge method, or one lacking some.
enum class Activity { Full, Bare };
Activity activity();
void selectActivity(Activity chosen);

// The process's Java VM, created on first use with -Xcheck:jni; the calling
// thread's JNIEnv, or null (with the reason in error) when the VM cannot start.
JNIEnv* testEnv(std::string& error);

// The JNI local references the VM's threads hold now, counted through JVMTI.
int localReferenceCount();

// The test activity's call record (org.kestrel.cpp.CallRecord).
namespace record {
int count(const char* method);
int total();
void reset();
void throwOnNextCall(const char* method);
void setInterstitialLoaded(bool loaded);
}  // namespace record

struct LogLine {
    engine::LogPriority priority;
    std::string tag;
    std::string message;
};

// Installs a platform whose log collects every line, while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> messages() const;

private:
    std::vector<LogLine> lines_;
};

// Sends file descriptor 1, where the JVM writes its -Xcheck:jni warnings, to a
// temporary file until finish() hands back what was written.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    std::string finish();

private:
    std::FILE* file_ = nullptr;
    int savedStdout_ = -1;
};

}  // namespace jnitest
