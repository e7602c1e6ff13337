/*
 * Hands each part of the host's Platform to the engine module that holds it, keeping only the quit
 * callback here, in a function-local static.
 */
#include "engine/platform.h"

#include "engine/director.h"

namespace engine {
namespace {

std::function<void()>& quitHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void installPlatform(Platform platform) {
    setLogSink(std::move(platform.log));
    setRandomSource(std::move(platform.random));
    setAssetReader(std::move(platform.assets));
    setStore(platform.openStore ? platform.openStore() : nullptr);
    setAudioPlayer(platform.openAudio ? platform.openAudio() : nullptr);
    GLView::setDefaultFrameSize(platform.screen);
    quitHandler() = std::move(platform.quitRequested);
}

void requestQuit() {
    if (quitHandler()) quitHandler()();
}

bool setScreenSize(Size pixels) {
    if (Director::instance().getOpenGLView()) return false;
    GLView::setDefaultFrameSize(pixels);
    return true;
}

bool uninstallPlatform() {
    Director::instance().reset();
    quitHandler() = nullptr;
    // Closed while the log is still installed, so a failed last write can be reported, and before
    // setStore(nullptr) swaps in a memory-only store, whose close would return true whatever
    // happened to the write.
    bool saved = store().close();
    setAudioPlayer(nullptr);
    setStore(nullptr);
    setAssetReader(nullptr);
    setRandomSource(nullptr);
    setLogSink(nullptr);
    return saved;
}

}  // namespace engine
