// The key-value store's medium in the browser: localStorage["noughts/store"], in the
// same text as the desktop's store file. A browser writes one key atomically and
// keeps it across reloads and restarts. Two tabs of the game share it: each write
// merges this tab's changes into the value there now, and a tab learns of another's
// write from the browser's storage event, so every round played in either is counted.
// A value longer than a store may be is set aside unread.
//
// The engine's store says what went wrong, with the browser's reason, once. Storage
// that cannot be read (disabled: a sandboxed page throws on every access; blocked for a
// moment) is never written in that session: the game plays on from memory. Storage
// full: the game plays on from memory and every flush tries again. A damaged value is
// kept aside under "noughts/store.damaged" (then "noughts/store.damaged-2", ...), never
// deleted; when it cannot be copied aside (no room), it stays where it is and the game
// plays from memory.
#pragma once

#include <memory>

#include "engine/store.h"

namespace web {

inline constexpr const char* kStoreKey = "noughts/store";

std::unique_ptr<engine::StoreMedium> openLocalStorage();

}  // namespace web
