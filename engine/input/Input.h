#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};  // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

// Input of the current frame. The window feeds it from SDL events, the headless runner from its
// script; game code reads the same state either way. Feeding happens between frames; what was fed
// takes effect when the next frame begins, in order, and a finger begins or ends at most once a
// frame: a touch that goes down and up between two frames is seen as begun in one frame and
// ended in the next, so no tap is lost.
class Input : public Subsystem {
  public:
    Input() = default;
    explicit Input(Engine&) {}

    // --- reading (game code)
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    Vector2 mousePosition() const { return mouse_; }
    bool GetMouseButton(int button) const { return button >= 0 && button < 3 && held_[button]; }
    bool GetMouseButtonDown(int button) const { return button >= 0 && button < 3 && down_[button]; }
    bool GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && up_[button]; }
    // Key names are lower-case: "l", "space", "escape".
    bool GetKeyDown(std::string_view key) const { return keysDown_.contains(std::string(key)); }
    bool GetKey(std::string_view key) const { return keysHeld_.contains(std::string(key)); }
    // Mouse buttons: 0 left (also pointer 0), 1 right, 2 middle.
    // Axes of this frame: "Mouse X", "Mouse Y" (movement in pixels) and "Mouse ScrollWheel"
    // (wheel notches, positive away from the user); 0 for any other name.
    float GetAxis(std::string_view axis) const;

    // --- feeding (window, runner)
    // Pointer 0 down/move/up: touch 0 and mouse button 0 at once, as a phone and a desktop both expect.
    void PointerDown(Vector2 position);
    void PointerMove(Vector2 position);
    void PointerUp(Vector2 position);
    void KeyDown(std::string_view key);
    void KeyUp(std::string_view key);
    void TouchEvent(const Touch& touch);
    // The right (1) and middle (2) buttons; they make no touch. Other buttons are ignored.
    void MouseButtonDown(int button);
    void MouseButtonUp(int button);
    // Wheel turns add up until the next frame begins; a non-finite turn is ignored.
    void MouseWheel(float notches);

    // Frame boundaries: what was fed takes effect first thing, and the frame's presses end last.
    bool AtFrameEdge() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;

  private:
    struct Pending {
        Touch touch;
        bool pointer;     // also the mouse (pointer 0)
        int button = -1;  // a right or middle button event instead of a touch
    };
    void Apply(const Pending& event);

    std::vector<Pending> pending_;
    std::vector<int> changedThisFrame_;  // fingers that began or ended in this frame
    std::vector<Touch> touches_;
    Vector2 mouse_{0, 0};
    Vector2 mouseDelta_{0, 0};
    float wheel_ = 0;
    float pendingWheel_ = 0;
    bool held_[3] = {false, false, false};
    bool down_[3] = {false, false, false};
    bool up_[3] = {false, false, false};
    std::unordered_set<std::string> keysDown_;
    std::unordered_set<std::string> keysHeld_;
};

}  // namespace engine
