// An SDL stream over one of the game's files, read through the engine's asset reader,
// for the SDL libraries that load from a stream (pictures, fonts, sounds). The stream
// owns the file's bytes: a library that keeps reading (a font, streamed music) keeps
// them until it closes the stream.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/resources.h"

namespace desktop {

// Null (with an SDL error) when the file cannot be read.
SDL_RWops* openAssetStream(const engine::AssetReader& assets, const std::string& file);
inline SDL_RWops* openAssetStream(const std::string& file) { return openAssetStream(engine::assets(), file); }

}  // namespace desktop
