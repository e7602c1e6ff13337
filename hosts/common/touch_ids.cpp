/*
 * Gives each press of a pointer a touch id and passes its phases to a dispatch function, by
 * default the director's. down() records the id under the pointer, and move() and up() look it up
 * there, so they have an effect only after it.
 */
#include "hosts/common/touch_ids.h"

#include <algorithm>
#include <array>

#include "engine/director.h"

namespace common {

TouchIds::TouchIds()
    : dispatch_([](engine::TouchPhase phase, int id, engine::Vec2 view) {
          engine::Director::instance().dispatchTouch(phase, id, view);
      }) {}

void TouchIds::down(Pointer pointer, engine::Vec2 view) {
    int id = nextId_++;
    touches_[pointer] = id;  // a pointer down again without a lift starts afresh
    dispatch_(engine::TouchPhase::Began, id, view);
}

void TouchIds::move(Pointer pointer, engine::Vec2 view) {
    auto found = touches_.find(pointer);
    if (found != touches_.end()) dispatch_(engine::TouchPhase::Moved, found->second, view);
}

void TouchIds::up(Pointer pointer, engine::Vec2 view) {
    auto found = touches_.find(pointer);
    if (found == touches_.end()) return;
    int id = found->second;
    // Forgotten before the dispatch, so that isDown() is already false while the touch's end is
    // handled.
    touches_.erase(found);
    dispatch_(engine::TouchPhase::Ended, id, view);
}

bool isBackKey(std::string_view keyName) {
    static constexpr std::array<std::string_view, 5> kBackKeys{"Escape", "Backspace", "AC Back", "BrowserBack",
                                                               "GoBack"};
    return std::find(kBackKeys.begin(), kBackKeys.end(), keyName) != kBackKeys.end();
}

}  // namespace common
