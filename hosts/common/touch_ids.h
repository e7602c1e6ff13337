// What a host's pointers become for the engine: every finger put down (or the mouse
// button pressed) starts a touch with an id of its own, never reused, that its moves
// and its lift carry; moves and lifts of a pointer that is not down (a finger that
// came down before the game listened, a mouse moving with no button held) are dropped.
// And the keys that are the phone's back key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "engine/event.h"
#include "engine/geometry.h"

namespace common {

class TouchIds {
public:
    // A pointer as the platform names it: a finger's id, or kMouse.
    using Pointer = std::int64_t;
    static constexpr Pointer kMouse = INT64_MIN;
    using Dispatch = std::function<void(engine::TouchPhase, int id, engine::Vec2 view)>;

    // Touches go to the director, or to the given dispatch (tests).
    TouchIds();
    explicit TouchIds(Dispatch dispatch) : dispatch_(std::move(dispatch)) {}

    // Points in view pixels, origin top left.
    void down(Pointer pointer, engine::Vec2 view);
    void move(Pointer pointer, engine::Vec2 view);
    void up(Pointer pointer, engine::Vec2 view);
    bool isDown(Pointer pointer) const { return touches_.count(pointer) != 0; }

private:
    Dispatch dispatch_;
    std::map<Pointer, int> touches_;  // the touch each pointer that is down makes
    int nextId_ = 1;
};

// Whether a key, by its name, is the back key: Escape, Backspace and a keyboard's own
// back key, as SDL names them (SDL_GetKeyName) and as a browser does (KeyboardEvent.key).
bool isBackKey(std::string_view keyName);

}  // namespace common
