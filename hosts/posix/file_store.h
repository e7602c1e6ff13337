// The key-value store's medium on a POSIX file system: a new file is written and
// fsync'ed, renamed over the old one, and the folder is fsync'ed, so a flushed store
// survives a crash or power loss. Unreadable files are moved aside, never deleted.
#pragma once

#include <memory>
#include <string>

#include "engine/store.h"
#include "hosts/posix/system_random.h"

namespace posix {

std::unique_ptr<engine::StoreMedium> openFileStore(const std::string& path);

// The per-user data folder (XDG_DATA_HOME, else ~/.local/share) under the game's name.
std::string defaultStorePath();

}  // namespace posix
