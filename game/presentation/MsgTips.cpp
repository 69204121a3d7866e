/*
 * Shows the card when enabled, then in each late frame first places and turns it and afterwards
 * eases its scale towards the value for the current distance.
 */
#include "game/presentation/MsgTips.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"

namespace game {

void MsgTips::OnEnable() {
    UI->gameObject().SetActive(true);
}

void MsgTips::OnLateFrame() {
    ShowMsgTips();
    SetScale();
}

void MsgTips::ShowMsgTips() {
    if (!UI) return;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw engine::MissingReferenceError("no main camera for the card of " + gameObject().Path());
    // Taking the camera's forward direction, not the line to the camera, keeps the card parallel
    // to the screen wherever it stands.
    UI->SetRotation(engine::LookRotation(camera->transform().forward()));
    UI->SetPosition(uiPos->position());
}

float MsgTips::Calculate(float dis) const {
    if (dis > maxDis) return 0;
    // At distance 0 the quotient is infinite and the clamp gives the largest scale.
    const float s = dis > 0 ? k / (dis * dis) : maxScale;
    // With the default values, distance 2.5 gives 0.2 / 6.25 = 0.032, and anything nearer than 2
    // is held at 0.05.
    return std::clamp(s, 0.0f, maxScale);
}

void MsgTips::SetScale() {
    const float s = Calculate(glm::length(target->position() - transform().position()));
    engine::TweenScale(*UI, {s, s, s}, 0.5f);
}

RA_COMPONENT(MsgTips);

}  // namespace game
