// A test on the test activity of one kind: skipped when the VM loaded the other one,
// with the calling thread's JNIEnv and the activity's call record from zero.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/jni/test_jvm.h"

namespace jnitest {

template <Activity kind>
class ActivityTest : public testing::Test {
protected:
    void SetUp() override {
        const char* option = kind == Activity::Bare ? "bare" : "full";
        if (activity() != kind) GTEST_SKIP() << "needs the " << option << " activity (--activity=" << option << ")";
        std::string error;
        env = testEnv(error);
        ASSERT_NE(env, nullptr) << error;
        record::reset();
    }

    JNIEnv* env = nullptr;
};

}  // namespace jnitest
