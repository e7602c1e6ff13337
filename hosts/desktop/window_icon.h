// The window's icon: a PNG compiled in from hosts/desktop/install/icons (the build
// writes window_icon.cpp from it).
#pragma once

#include <cstddef>

namespace desktop {

extern const unsigned char kWindowIcon[];
extern const std::size_t kWindowIconSize;

}  // namespace desktop
