#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace app {

// Where the game's 9:16 area sits in the window's drawable surface, in pixels with the origin at
// the bottom left; the rest of the surface is letterbox.
struct Letterbox {
    int surfaceWidth = 0, surfaceHeight = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
};

// The largest 9:16 rectangle centred in a drawable surface of `width` x `height` pixels.
Letterbox FitPortrait(int width, int height);

// The window's mouse and fingers as the game's pointer and touches: positions mapped into the
// letterboxed area, fingers numbered as a phone numbers them (the lowest id free; 0 is also the
// mouse button), presses on the letterbox bars dropped, and a release that comes in the frame
// of its own press held back to the next frame, so the game sees the touch begin.
class PointerMap {
  public:
    explicit PointerMap(engine::Input& input) : input_(input) {}

    // The surface's letterbox and the window's size in points (a dense screen has more pixels).
    void SetSurface(const Letterbox& box, int windowWidth, int windowHeight);
    const Letterbox& letterbox() const { return box_; }

    // Window points (origin top left) and normalised touch coordinates (0..1 from the top left)
    // to game pixels (origin bottom left of the letterboxed area).
    engine::Vector2 FromWindow(float x, float y) const;
    engine::Vector2 FromTouch(float x, float y) const;

    // The left mouse button and the mouse, in window points.
    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    // A finger, by the system's id, in normalised touch coordinates.
    void FingerDown(int64_t finger, float x, float y);
    void FingerMove(int64_t finger, float x, float y);
    void FingerUp(int64_t finger, float x, float y);
    // Lets go of everything held (the window lost focus).
    void ReleaseAll();

    // Around each frame of the game: before it the held-back releases go out; after it the
    // presses of that frame are old.
    void BeginFrame();
    void EndFrame() { pressedThisFrame_.clear(); }

  private:
    engine::Vector2 Clamped(engine::Vector2 p) const;
    bool InGame(engine::Vector2 p) const;
    int FingerId(int64_t finger, bool create);
    bool FingerUses(int id) const;
    bool Pending(int id) const;
    void Press(int id, engine::Vector2 at);
    void Release(int id, engine::Vector2 at);
    void DeliverPendingRelease(int id);
    void DeliverRelease(int id, engine::Vector2 at);

    engine::Input& input_;
    Letterbox box_;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool mouseHeld_ = false;
    engine::Vector2 mouseAt_{0, 0};
    std::map<int64_t, int> fingers_;
    std::set<int> pressedThisFrame_;
    std::vector<std::pair<int, engine::Vector2>> pendingReleases_;
};

}  // namespace app
