// Input events and the listeners a node registers for them.
//
// Touch listeners are one-by-one: the listener whose began handler answers true claims
// the touch, and the touch's moved and ended phases go to that listener only. Keyboard
// listeners hear every key of the running scene. A listener belongs to its target node,
// is paused and resumed with it, and ends with it.
#pragma once

#include <functional>

#include "engine/geometry.h"

namespace engine {

class Node;

class Event {};  // Passed to handlers for their signature's sake; carries nothing.

class Touch {
public:
    Touch(int id, Vec2 locationInView) : id_(id), location_(locationInView) {}
    int id() const { return id_; }
    // Pixels of the screen, origin top left.
    Vec2 getLocationInView() const { return location_; }

private:
    int id_;
    Vec2 location_;
};

enum class KeyCode : int {
    Unknown = 0,
    Back = 6,  // the back button of a phone; Escape and Backspace on a desktop
};

class EventListener {
public:
    virtual ~EventListener();
    Node* target() const { return target_; }
    bool isPaused() const { return paused_; }

private:
    friend class Node;
    Node* target_ = nullptr;
    bool paused_ = false;
};

class EventListenerTouchOneByOne final : public EventListener {
public:
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
};

class EventListenerKeyboard final : public EventListener {
public:
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

enum class TouchPhase { Began, Moved, Ended };

}  // namespace engine
