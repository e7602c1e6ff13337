// The embedded Java VM: where libjvm.so is looked for, and one VM per process.
#include "engine/jni_helper.h"
#include "hosts/jvm/embedded_jvm.h"
#include "tests/jni/test_jvm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using hosts::jvm::libjvmCandidates;

// A fake /usr/lib/jvm with a few JDKs, one without a server VM and one linked twice.
class LibjvmSearch : public testing::Test {
protected:
    void SetUp() override {
        // A run that ended early may have left the folder behind. It is emptied first, because an
        // existing link of the same name would make create_directory_symlink throw.
        root = fs::path(testing::TempDir()) / "jvm-search";
        fs::remove_all(root);
        // "home" lies inside the searched folder as well, so a search given it as the Java home
        // meets it twice and has to list it once.
        for (const char* jdk : {"a-jdk", "java-17-openjdk-amd64", "z-jdk", "home"}) addLibjvm(jdk);
        fs::create_directories(root / "no-server-jdk" / "lib");
        // Both names lead to the same library. The test expects it once, under the real folder's
        // name, although the link's name sorts first.
        fs::create_directory_symlink(root / "java-17-openjdk-amd64",
                                     root / "java-1.17.0-openjdk-amd64");
    }
    void TearDown() override { fs::remove_all(root); }

    void addLibjvm(const char* jdk) {
        fs::create_directories(root / jdk / "lib" / "server");
        // The temporary stream closes at the end of the statement, so the file is on disk before a
        // search runs.
        std::ofstream(root / jdk / "lib" / "server" / "libjvm.so") << "not a library";
    }
    std::string libjvm(const char* jdk) const {
        return (root / jdk / "lib/server/libjvm.so").string();
    }

    fs::path root;
};

TEST_F(LibjvmSearch, JavaHomeFirstThenOpenJdk17ThenTheRestInOrder) {
    std::string home = (root / "home").string();
    EXPECT_EQ(libjvmCandidates(home.c_str(), root.string()),
              (std::vector<std::string>{libjvm("home"), libjvm("java-17-openjdk-amd64"),
                                        libjvm("a-jdk"), libjvm("z-jdk")}));
}

TEST_F(LibjvmSearch, JavaHomeWithoutAServerVmIsPassedOver) {
    std::string home = (root / "no-server-jdk").string();
    // The home has a lib folder but no server/libjvm.so, so the first candidate comes from the
    // scan instead.
    std::vector<std::string> found = libjvmCandidates(home.c_str(), root.string());
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), libjvm("java-17-openjdk-amd64"));
    EXPECT_TRUE(libjvmCandidates(nullptr, (root / "missing").string()).empty());
}

TEST(EmbeddedJvm, ASecondStartFailsAndKeepsTheFirstVm) {
    std::string error;
    // Makes sure a VM exists even when this test runs alone; the start below is then the second
    // one.
    ASSERT_NE(jnitest::testEnv(error), nullptr) << error;
    JavaVM* first = engine::jni::getJavaVM();
    EXPECT_FALSE(hosts::jvm::startEmbeddedJvm(".", error));
    EXPECT_NE(error, "");
    EXPECT_EQ(engine::jni::getJavaVM(), first);
}

}  // namespace
