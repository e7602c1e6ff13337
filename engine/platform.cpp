#include "engine/platform.h"

#include "engine/director.h"

namespace engine {

void installPlatform(Platform platform) {
    setLogSink(std::move(platform.log));
    setRandomSource(std::move(platform.random));
    setAssetReader(std::move(platform.assets));
    auto medium = std::move(platform.storeMedium);
    setStore(platform.makeStore ? platform.makeStore(std::move(medium))
                                : std::make_unique<KeyValueStore>(std::move(medium)));
    setAudioPlayer(platform.openAudio ? platform.openAudio() : nullptr);
    GLView::setDefaultFrameSize(platform.screen);
}

void uninstallPlatform() {
    Director::instance().reset();
    store().waitUntilWritten();
    setAudioPlayer(nullptr);
    setStore(nullptr);
    setAssetReader(nullptr);
    setRandomSource(nullptr);
    setLogSink(nullptr);
}

}  // namespace engine
