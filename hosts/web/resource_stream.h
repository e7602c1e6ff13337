// The game's resources in a browser. The few files the game reads before its first
// frame (the particle files, the font) come packed with it, in the file system at
// /resources. The pictures and the sounds are the page's to fetch, one file each, as
// the site's list ("site-resources" in the page) names them: a few at once, the most
// wanted first, none before it is asked for. A picture at each density is a file of its
// own (NAME@2x.png at 2, as engine/texture.h names them), of which the game asks for
// those of its density; each is decoded by the browser (createImageBitmap: off the main thread, straight alpha,
// no colour conversion) and goes from there straight into its texture; a sound goes
// into the file system at /resources, where the audio player reads it.
//
// The list knows every picture's size, whether it is opaque and how far it paints
// before its file is there, so the game lays out a scene whose pictures are still on
// their way; a frame that shows one waits for it (the host's to do).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "hosts/gles2/pictures.h"

namespace web {

class ResourceStream {
public:
    enum class State { Unknown, Waiting, Arrived, Failed };

    // Reads the site's list; `arrived` runs each time a file has come (or failed),
    // after what came is in place.
    explicit ResourceStream(std::function<void()> arrived);

    // The asset reader of the packed files at `packedFolder` that also lists the
    // streamed files and knows the pictures' sizes.
    std::unique_ptr<engine::AssetReader> assets(std::string packedFolder) const;

    // Asks for files not asked for yet, in this order; `urgent` puts them (asked for
    // before or not) ahead of every file still waiting.
    void want(const std::vector<std::string>& files, bool urgent = false);
    State state(const std::string& file) const;
    // Every file the game uses is asked for (its pictures are at `density`): once they
    // are all there, the page's Module.onStreamed(density) is called.
    void wantedAll(int density);
    // The sounds of the list, in its order.
    std::vector<std::string> sounds() const;

    // The texture of an arrived picture (its decoded copy is let go); nullopt while it
    // is on its way (it is then asked for first); no texture when it cannot be had.
    std::optional<gles2::Pictures::Picture> picture(const std::string& file);
    // With a lost context every texture is gone: the pictures made into textures are
    // fetched again (from the browser's cache) when next wanted.
    void forgetTextures();
};

}  // namespace web
