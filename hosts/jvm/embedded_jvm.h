// An embedded Java VM for the desktop and replay programs, so that the activity
// bridge talks to real Java classes off the phone.
//
// libjvm.so is loaded at run time (no link-time dependency): a program without any
// JDK still starts and plays, its bridge lookups simply fail. A process can create
// one Java VM in its life, so only the first successful start creates one.
#pragma once

#include <string>
#include <vector>

namespace hosts::jvm {

// Creates the Java VM with -Djava.class.path=classPath (plus extraOptions, such as
// "-Xcheck:jni") and registers it with engine::jni::setJavaVM. False, with a reason
// in error, when no libjvm.so loads, the VM refuses the options, or a VM was already
// created in this process. The VM lives until the process exits.
bool startEmbeddedJvm(const std::string& classPath, std::string& error,
                      const std::vector<std::string>& extraOptions = {});

// The libjvm.so files that exist, in the order they are tried: javaHome's (when
// given), then jvmRoot's java-17-openjdk-amd64, then every other JDK under jvmRoot.
std::vector<std::string> libjvmCandidates(const char* javaHome,
                                          const std::string& jvmRoot = "/usr/lib/jvm");

}  // namespace hosts::jvm
