// The key-value store's medium in the browser: the value "noughts/store" of the object
// store "store" in the site's IndexedDB database "noughts", in the same text as the
// desktop's store file. Every tab and window of the site shares it, in whatever
// process the browser runs each: a write is one readwrite transaction that reads the
// value, merges this tab's changes into it and puts the result, and the browser runs
// such transactions one after another, so every round played in any tab is counted.
// A tab tells the others of each write on the BroadcastChannel "noughts/store"; they
// read the value again and the game takes it in at its next frame. The page reads the
// value once before the game starts (openIndexedStore), so the game starts from it.
// A database made by this page takes in the value localStorage["noughts/store"] holds,
// as the page kept it before; that value stays where it is.
//
// The engine's store says what went wrong, with the browser's reason, once. A database
// that cannot be opened or read (storage disabled: a sandboxed page; blocked for a
// moment; no answer within 3 s) is never written in that session: the game plays on
// from memory. Storage
// full: the game plays on from memory and every flush tries again. A damaged value,
// or one longer than a store may be, is moved aside under "noughts/store.damaged" (then
// "noughts/store.damaged-2", ...) as the page opens, in one transaction, never deleted;
// when it cannot be moved (no room), it stays where it is and the game plays from memory.
#pragma once

#include <functional>
#include <memory>

#include "engine/store.h"

namespace web {

inline constexpr const char* kStoreKey = "noughts/store";

// Opens the database and reads the value, then calls `then` from a task of its own.
void loadIndexedStore(std::function<void()> then);

// The medium on what loadIndexedStore read.
std::unique_ptr<engine::StoreMedium> openIndexedStore();

}  // namespace web
