/*
 * Queues touch, pointer and button events as they are fed. BeginFrame replays them in order
 * through Apply, which updates the touch list, mouse position and button flags that the getters
 * read. Keys bypass that queue, and wheel turns are summed apart from it. EndFrame clears what
 * lasts a single frame, so it has to run after the frame's readers.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Input::GetAxis(std::string_view axis) const {
    if (axis == "Mouse X") return mouseDelta_.x;
    if (axis == "Mouse Y") return mouseDelta_.y;
    if (axis == "Mouse ScrollWheel") return wheel_;
    return 0;
}

void Input::TouchEvent(const Touch& touch) {
    pending_.push_back({touch, false});
}

void Input::PointerDown(Vector2 position) {
    pending_.push_back({{0, position, TouchPhase::Began}, true});
}

void Input::PointerMove(Vector2 position) {
    pending_.push_back({{0, position, TouchPhase::Moved}, true});
}

void Input::PointerUp(Vector2 position) {
    pending_.push_back({{0, position, TouchPhase::Ended}, true});
}

void Input::MouseButtonDown(int button) {
    // The ids become -2 for button 1 and -3 for button 2, clear of pointer 0.
    if (button == 1 || button == 2)
        pending_.push_back({{-1 - button, mouse_, TouchPhase::Began}, false, button});
}

void Input::MouseButtonUp(int button) {
    if (button == 1 || button == 2)
        pending_.push_back({{-1 - button, mouse_, TouchPhase::Ended}, false, button});
}

void Input::MouseWheel(float notches) {
    if (std::isfinite(notches)) pendingWheel_ += notches;
}

void Input::Apply(const Pending& event) {
    const Touch& touch = event.touch;
    if (event.button >= 0) {
        const bool press = touch.phase == TouchPhase::Began;
        if (held_[event.button] == press) return;  // a second press or release changes nothing
        held_[event.button] = press;
        (press ? down_ : up_)[event.button] = true;
        return;
    }
    if (event.pointer) {
        // Several moves in one frame add up: x going 10, 14, 19 gives a delta of 9. The delta must
        // be taken before mouse_ is overwritten.
        mouseDelta_ += touch.position - mouse_;
        mouse_ = touch.position;
        if (touch.phase == TouchPhase::Began) {
            held_[0] = true;
            down_[0] = true;
        } else if (touch.phase == TouchPhase::Ended) {
            held_[0] = false;
            up_[0] = true;
        } else if (!held_[0]) {
            return;  // a hovering mouse moves, but no touch
        }
    }
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == touch.fingerId; });
    if (it == touches_.end()) {
        // Only a begin opens a touch; a move or end for an unknown finger is dropped.
        if (touch.phase == TouchPhase::Began) touches_.push_back(touch);
        return;
    }
    // A touch that began this frame stays "began" for this frame even if it moved already.
    const TouchPhase phase = (it->phase == TouchPhase::Began && touch.phase == TouchPhase::Moved)
                                 ? TouchPhase::Began
                                 : touch.phase;
    *it = touch;
    it->phase = phase;
}

void Input::KeyDown(std::string_view key) {
    std::string name(key);
    // A repeated KeyDown for a key still held does not count as a new press.
    if (!keysHeld_.contains(name)) keysDown_.insert(name);
    keysHeld_.insert(std::move(name));
}

void Input::KeyUp(std::string_view key) {
    // keysDown_ is left alone, so a key tapped between two frames still reads as pressed in the
    // next one.
    keysHeld_.erase(std::string(key));
}

void Input::BeginFrame() {
    wheel_ = pendingWheel_;
    pendingWheel_ = 0;
    changedThisFrame_.clear();
    size_t applied = 0;
    // With begin, move and end of finger 0 queued, this frame applies the first two and stops at
    // the end. Events behind it wait too, even those of other fingers, which keeps the order.
    for (; applied < pending_.size(); ++applied) {
        const Pending& event = pending_[applied];
        const TouchPhase phase = event.touch.phase;
        const bool change = phase != TouchPhase::Moved && phase != TouchPhase::Stationary;
        if (change) {
            // Buttons queue under negative ids, so they follow the same rule as fingers.
            const int finger = event.touch.fingerId;
            // This finger already began or ended in this frame: the rest waits for the next one.
            if (std::find(changedThisFrame_.begin(), changedThisFrame_.end(), finger) !=
                changedThisFrame_.end())
                break;
            changedThisFrame_.push_back(finger);
        }
        Apply(event);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));
}

void Input::EndFrame() {
    // Ended touches leave; the others are stationary until they move again.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Runs after the erase above; the other way round, ended touches would turn stationary and
    // never leave.
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
    for (bool& b : down_) b = false;
    for (bool& b : up_) b = false;
    keysDown_.clear();
    mouseDelta_ = {0, 0};
    wheel_ = 0;
}

Input& Engine::input() {
    // Looked up on the first call, then served from the kept pointer.
    if (!input_) input_ = &Get<Input>();
    return static_cast<Input&>(*input_);
}

}  // namespace engine
