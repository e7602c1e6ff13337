// The pictures of a context say once, in the log, which picture cannot be decoded and
// the decoder's reason (taken on the worker that decoded it), and draw nothing for it.
// (No context is needed: nothing of GL is made for a picture that fails.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"
#include "hosts/gles2/pictures.h"
#include "hosts/posix/asset_folder.h"

namespace gles2_test {
namespace {

TEST(PicturesTest, SayWhichCannotBeDecodedAndWhy) {
    const std::string folder = testing::TempDir() + "pictures_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/broken.png") << "not a picture";
    std::vector<std::string> lines;
    engine::setLogSink([&](engine::LogPriority, std::string_view tag, std::string_view message) {
        lines.push_back(std::string(tag) + ": " + std::string(message));
    });
    {
        auto assets = posix::openAssetFolder(folder);
        gles2::Pictures pictures;
        pictures.decodeFrom(std::make_unique<gles2::PictureDecoder>(*assets, 2));
        engine::Texture broken;
        broken.file = "broken.png";
        EXPECT_EQ(pictures.get(broken).texture, 0u);
        EXPECT_EQ(pictures.get(broken).texture, 0u);  // remembered: said once
    }
    engine::setLogSink(nullptr);
    std::filesystem::remove_all(folder);
    const std::string reason = gles2::decodePng("not a picture").problem;
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(lines, std::vector<std::string>{"gles2: cannot decode broken.png: " + reason});
}

}  // namespace
}  // namespace gles2_test
