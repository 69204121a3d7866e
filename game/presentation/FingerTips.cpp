/*
 * Reads the path's points once at start, builds one endless tween sequence from them, and then
 * only watches for a tap. Move relies on the points being in vector3s already, which is why
 * OnStart fills it first.
 */
#include "game/presentation/FingerTips.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/economy/Bezier.h"

namespace game {

engine::Transform& FingerTips::Parent() const {
    engine::Transform* parent = transform().parent();
    if (!parent) throw engine::MissingReferenceError(gameObject().Path() + " has no parent holding its path");
    return *parent;
}

void FingerTips::OnStart() {
    // Local positions are copied before the tween starts, because this object is one of the
    // children and moves afterwards.
    for (engine::Transform* point : Parent().children()) vector3s.push_back(point->localPosition());
    Move();
}

void FingerTips::Move() {
    // The last leg reads index 8, so fewer than nine points would run past the end of the vector.
    if (static_cast<int>(vector3s.size()) < kPoints)
        throw std::runtime_error("the finger's path needs " + std::to_string(kPoints) +
                                 " points, its parent has " + std::to_string(vector3s.size()));
    path_.Kill();
    engine::Tweens& tweens = engine::CurrentTweens();
    path_ = tweens.NewSequence();
    for (int leg = 0; leg < 4; ++leg) {
        // Each leg starts on the point where the one before ended: leg 1 uses points 2, 3 and 4,
        // with 3 as the control point.
        const auto points =
            Bezier::Bezier2Path(vector3s[2 * leg], vector3s[2 * leg + 1], vector3s[2 * leg + 2]);
        engine::Tween piece =
            tweens.LocalPath(transform(), points, kLegSeconds, engine::PathType::Linear, 10);
        // Linear easing keeps the finger from slowing down at every join between legs.
        piece.SetEase(engine::Ease::Linear);
        path_.Append(piece);
    }
    path_.SetLoops(-1);
}

void FingerTips::OnFrame() {
    if (scene().engine().input().GetMouseButtonDown(0)) Hide();
}

void FingerTips::Hide() {
    Parent().gameObject().SetActive(false);
}

RA_COMPONENT(FingerTips);

}  // namespace game
