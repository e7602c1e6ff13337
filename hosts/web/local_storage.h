// The key-value store's medium in the browser: localStorage["noughts/store"], in the
// same text as the desktop's store file. A browser writes one key atomically and
// keeps it across reloads and restarts.
//
// Storage full or disabled (a sandboxed page throws on every access): one warning
// in the log ("W/store: ..."), the game plays on from memory, and every flush tries
// again. A damaged value is kept aside under "noughts/store.damaged" (then
// "noughts/store.damaged-2", ...), never deleted.
#pragma once

#include <memory>

#include "engine/store.h"

namespace web {

inline constexpr const char* kStoreKey = "noughts/store";

std::unique_ptr<engine::StoreMedium> openLocalStorage();

}  // namespace web
