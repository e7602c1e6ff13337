// Where the functions that engine/jni_subset/jni.h calls sit in the JNI function
// tables (the index each function has in every Java VM), and the JNI constants it
// defines. Free of JNI types, so that a test can
// hold them against a JDK's own jni.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jni_subset {

// JNIEnv's function table.
inline constexpr std::size_t kFindClass = 6;
inline constexpr std::size_t kExceptionClear = 17;
inline constexpr std::size_t kNewGlobalRef = 21;
inline constexpr std::size_t kDeleteGlobalRef = 22;
inline constexpr std::size_t kDeleteLocalRef = 23;
inline constexpr std::size_t kNewLocalRef = 25;
inline constexpr std::size_t kGetStaticMethodID = 113;
inline constexpr std::size_t kCallStaticBooleanMethodV = 118;
inline constexpr std::size_t kCallStaticVoidMethodV = 142;
inline constexpr std::size_t kExceptionCheck = 228;
inline constexpr std::size_t kEnvTableSlots = kExceptionCheck + 1;

// JavaVM's function table.
inline constexpr std::size_t kAttachCurrentThread = 4;
inline constexpr std::size_t kDetachCurrentThread = 5;
inline constexpr std::size_t kGetEnv = 6;
inline constexpr std::size_t kVmTableSlots = kGetEnv + 1;

inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kDetached = -2;
inline constexpr std::int32_t kVersion1_6 = 0x00010006;

}  // namespace jni_subset
