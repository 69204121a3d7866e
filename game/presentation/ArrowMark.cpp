/*
 * Ties a marker's visibility to a stored flag under its object's name: enabling reads the flag,
 * the player's touch clears it, and the card follows the marker.
 */
#include "game/presentation/ArrowMark.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "game/framework/DataManager.h"
#include "game/framework/NameCode.h"
#include "game/presentation/MsgTips.h"

namespace game {

engine::GameObject* ArrowMark::Card() const {
    auto* tips = GetComponent<MsgTips>();
    return tips && tips->UI ? &tips->UI->gameObject() : nullptr;
}

void ArrowMark::OnStart() {
    // Endless swing between the starting height and 1.5; with moveSpeed 1, up and back takes two
    // seconds.
    engine::CurrentTweens()
        .Move(transform(), engine::Axis::Y, 1.5f, moveSpeed)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void ArrowMark::OnEnable() {
    const bool show = DataManager::GetKey(gameObject().name) == 1;
    if (engine::GameObject* card = Card()) card->SetActive(show);
    // Enabling the object doesn't force it to show: with any flag but 1 it switches itself off
    // again.
    gameObject().SetActive(show);
}

void ArrowMark::OnFrame() {
    transform().Rotate(engine::vec3::up, rotateSpeed * scene().engine().time().deltaTime);
}

void ArrowMark::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag != NameCode::Player) return;
    // Cleared before hiding, so a later enable finds 0 and keeps the marker hidden.
    DataManager::SetKey(gameObject().name, 0);
    gameObject().SetActive(false);
    if (engine::GameObject* card = Card()) card->SetActive(false);
}

void ArrowMark::OnDisable() {
    if (engine::GameObject* card = Card()) card->SetActive(false);
}

RA_COMPONENT(ArrowMark);

}  // namespace game
