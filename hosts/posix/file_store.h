// The key-value store's medium on a POSIX file system: a new file is written and
// fsync'ed, renamed over the old one, and the folder is fsync'ed, so a written store
// survives a crash or power loss. Two copies of the game on one store take turns under
// a lock on the store's folder: each reads the file afresh, merges its changes in and
// replaces it (each with a temporary file of its own), and each sees, by the file
// there being another one, when the other wrote (the file it last saw is kept open,
// so that its inode number is not given to the next one). A store that is a symbolic link is
// replaced in its target's folder, the link kept; a link in a sticky folder that
// everyone may write (/tmp) is followed only when it is this user's or the folder
// owner's, and the path is looked at afresh at each write. Only a regular file is ever
// read (at most StoreMedium::kLargestStore bytes of it), replaced or set aside (moved
// next to itself, never deleted); anything else at the path is reported by the store
// and left alone, and so is a file its owner may not write (read, never replaced). The
// file that replaces a store takes the old one's permissions, and its owner and group
// where the process may set them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/store.h"

namespace posix {

std::unique_ptr<engine::StoreMedium> openFileStore(const std::string& path);

// The per-user data folder under the game's name: XDG_DATA_HOME when it is absolute,
// else HOME's .local/share, HOME taken from the user database when it is unset or not
// absolute. None when there is no absolute home folder: never a path relative to the
// current folder.
std::optional<std::string> defaultStorePath();

}  // namespace posix
