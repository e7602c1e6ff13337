// What the player should know of at once (the counters are not being saved) shown on
// the page, over the top of the game: one line for each notice, in a status region a
// screen reader reads out, with a button that puts it away.
#pragma once

#include <string>

namespace web {

void showPageNotice(const std::string& sentence);

}  // namespace web
