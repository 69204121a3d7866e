/*
 * Converts mouse and finger events into game pixels and passes them to the engine's input. Presses
 * and releases run through Press and Release, which share a list of held-back releases so that no
 * release reaches the input in the frame of its own press. Id 0 is shared by the mouse and one
 * finger, and the bookkeeping here keeps them from holding it together. The surface must be set
 * before positions mean anything.
 */
#include "app/PointerMap.h"

#include <algorithm>

namespace app {

Letterbox FitPortrait(int width, int height) {
    Letterbox box;
    box.surfaceWidth = width;
    box.surfaceHeight = height;
    if (width <= 0 || height <= 0) return box;
    // Compares the aspect ratios by cross-multiplying in 64 bits, without rounding or overflow.
    // For 1920 x 1080, 30720 > 9720, so the height stays 1080, the width is 607 and x is 656.
    if (int64_t(width) * 16 > int64_t(height) * 9) {
        box.height = height;
        box.width = std::max(1, int(int64_t(height) * 9 / 16));
    } else {
        box.width = width;
        box.height = std::max(1, int(int64_t(width) * 16 / 9));
    }
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}

void PointerMap::SetSurface(const Letterbox& box, int windowWidth, int windowHeight) {
    box_ = box;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
}

// Scales points to pixels, then flips y, because the window counts from the top and the game from
// the bottom. With 400 points across 800 pixels, x = 100 becomes 200, less the left bar.
engine::Vector2 PointerMap::FromWindow(float x, float y) const {
    const float sx = windowWidth_ > 0 ? float(box_.surfaceWidth) / float(windowWidth_) : 1.0f;
    const float sy = windowHeight_ > 0 ? float(box_.surfaceHeight) / float(windowHeight_) : 1.0f;
    const float px = x * sx, pyFromTop = y * sy;
    return {px - float(box_.x), float(box_.surfaceHeight) - pyFromTop - float(box_.y)};
}

engine::Vector2 PointerMap::FromTouch(float x, float y) const {
    const float px = x * float(box_.surfaceWidth), pyFromTop = y * float(box_.surfaceHeight);
    return {px - float(box_.x), float(box_.surfaceHeight) - pyFromTop - float(box_.y)};
}

// Keeps a drag that leaves the game area at its edge.
engine::Vector2 PointerMap::Clamped(engine::Vector2 p) const {
    return {std::clamp(p.x, 0.0f, float(box_.width)), std::clamp(p.y, 0.0f, float(box_.height))};
}

bool PointerMap::InGame(engine::Vector2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x <= float(box_.width) && p.y <= float(box_.height);
}

void PointerMap::MouseDown(float x, float y) {
    const engine::Vector2 p = FromWindow(x, y);
    // A press on the letterbox bars is not a touch of the game.
    if (!InGame(p) || mouseHeld_ || FingerUses(0)) return;
    // A second click within one frame: the first one's held-back release goes out before this
    // press, and the input plays them a frame apart.
    if (Pending(0)) DeliverPendingRelease(0);
    mouseAt_ = p;
    mouseHeld_ = true;
    Press(0, p);
}

void PointerMap::MouseMove(float x, float y) {
    mouseAt_ = Clamped(FromWindow(x, y));
    input_.PointerMove(mouseAt_);
}

void PointerMap::MouseUp(float x, float y) {
    // A press that was not accepted, such as one on the bars, has no release to send.
    if (!mouseHeld_) return;
    mouseAt_ = Clamped(FromWindow(x, y));
    mouseHeld_ = false;
    Release(0, mouseAt_);
}

void PointerMap::FingerDown(int64_t finger, float x, float y) {
    const engine::Vector2 p = FromTouch(x, y);
    // A finger refused here gets no id, so its later moves and its lift are ignored too.
    if (!InGame(p)) return;
    Press(FingerId(finger, true), p);
}

void PointerMap::FingerMove(int64_t finger, float x, float y) {
    const int id = FingerId(finger, false);
    if (id < 0) return;
    const engine::Vector2 p = Clamped(FromTouch(x, y));
    if (id == 0)
        input_.PointerMove(p);
    else
        input_.TouchEvent({id, p, engine::TouchPhase::Moved});
}

void PointerMap::FingerUp(int64_t finger, float x, float y) {
    const int id = FingerId(finger, false);
    if (id < 0) return;
    // The id is not free yet if the release is held back: Pending keeps it reserved until
    // delivery.
    fingers_.erase(finger);
    Release(id, Clamped(FromTouch(x, y)));
}

void PointerMap::ReleaseAll() {
    // Sends the held-back releases first; what is still down after that is let go at once, even if
    // it was pressed in this frame.
    BeginFrame();
    if (mouseHeld_) input_.PointerUp(mouseAt_);
    mouseHeld_ = false;
    for (const auto& [finger, id] : fingers_) {
        if (id == 0)
            input_.PointerUp(mouseAt_);
        else
            input_.TouchEvent({id, mouseAt_, engine::TouchPhase::Canceled});
    }
    fingers_.clear();
}

// Belongs before the frame's new events. Called after them, it would send a release just held
// back, and press and release would meet in one frame.
void PointerMap::BeginFrame() {
    for (const auto& [id, at] : pendingReleases_) DeliverRelease(id, at);
    pendingReleases_.clear();
}

// Returns -1 for an unknown finger unless create is set. With ids 0 and 2 taken, a new finger gets
// 1.
int PointerMap::FingerId(int64_t finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest id free, as a phone numbers its touches; 0 also drives the mouse button.
    int id = 0;
    while ((id == 0 && mouseHeld_) || FingerUses(id) || Pending(id)) ++id;
    fingers_[finger] = id;
    return id;
}

bool PointerMap::FingerUses(int id) const {
    for (const auto& [finger, used] : fingers_)
        if (used == id) return true;
    return false;
}

bool PointerMap::Pending(int id) const {
    for (const auto& [pending, at] : pendingReleases_)
        if (pending == id) return true;
    return false;
}

void PointerMap::Press(int id, engine::Vector2 at) {
    // Remembered until EndFrame, which is how Release knows to wait.
    pressedThisFrame_.insert(id);
    if (id == 0)
        input_.PointerDown(at);
    else
        input_.TouchEvent({id, at, engine::TouchPhase::Began});
}

void PointerMap::Release(int id, engine::Vector2 at) {
    if (pressedThisFrame_.contains(id))
        pendingReleases_.emplace_back(id, at);
    else
        DeliverRelease(id, at);
}

// An entry for this id must exist; MouseDown asks Pending first.
void PointerMap::DeliverPendingRelease(int id) {
    const auto it = std::find_if(pendingReleases_.begin(), pendingReleases_.end(),
                                 [id](const auto& pending) { return pending.first == id; });
    DeliverRelease(id, it->second);
    pendingReleases_.erase(it);
}

void PointerMap::DeliverRelease(int id, engine::Vector2 at) {
    if (id == 0)
        input_.PointerUp(at);
    else
        input_.TouchEvent({id, at, engine::TouchPhase::Ended});
}

}  // namespace app
