// Drives a Java VM through engine/jni_subset/jni.h alone, as a build without a JDK
// would: its calls are compiled in subset_probe.cpp, which never sees the JDK's jni.h.
#pragma once

#include <string>

namespace subset_probe {

// Every call the engine's lookup and the activity bridge make, on the given JavaVM
// (passed untyped, as the two headers name its type alike but apart): finding
// classes and static methods, a missing class's exception checked and cleared,
// global and local references, a boolean call with an argument and one without,
// a void call to the activity's showInterstitial, and a thread that attaches and
// detaches. Empty when every step gave what the VM should; else the first that
// did not.
std::string probe(void* vm);

}  // namespace subset_probe
