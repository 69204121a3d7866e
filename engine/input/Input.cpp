#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

float Input::GetAxis(std::string_view axis) const {
    if (axis == "Mouse X") return mouseDelta_.x;
    if (axis == "Mouse Y") return mouseDelta_.y;
    return 0;
}

void Input::TouchEvent(const Touch& touch) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == touch.fingerId; });
    if (it == touches_.end()) {
        touches_.push_back(touch);
        return;
    }
    // A touch that began this frame stays "began" for this frame even if it moved already.
    const TouchPhase phase = (it->phase == TouchPhase::Began && touch.phase == TouchPhase::Moved) ? TouchPhase::Began
                                                                                                    : touch.phase;
    *it = touch;
    it->phase = phase;
}

void Input::PointerDown(Vector2 position) {
    mouseDelta_ += position - mouse_;
    mouse_ = position;
    held_[0] = true;
    down_[0] = true;
    TouchEvent({0, position, TouchPhase::Began});
}

void Input::PointerMove(Vector2 position) {
    mouseDelta_ += position - mouse_;
    mouse_ = position;
    if (held_[0]) TouchEvent({0, position, TouchPhase::Moved});
}

void Input::PointerUp(Vector2 position) {
    mouseDelta_ += position - mouse_;
    mouse_ = position;
    held_[0] = false;
    up_[0] = true;
    TouchEvent({0, position, TouchPhase::Ended});
}

void Input::KeyDown(std::string_view key) {
    std::string name(key);
    if (!keysHeld_.contains(name)) keysDown_.insert(name);
    keysHeld_.insert(std::move(name));
}

void Input::KeyUp(std::string_view key) { keysHeld_.erase(std::string(key)); }

void Input::BeginFrame() {}

void Input::EndFrame() {
    // Ended touches leave; the others are stationary until they move again.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
    for (bool& b : down_) b = false;
    for (bool& b : up_) b = false;
    keysDown_.clear();
    mouseDelta_ = {0, 0};
}

}  // namespace engine
