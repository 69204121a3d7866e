#include "game/economy/CoinTween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/presentation/TivTweenExtension.h"

namespace game {

void CoinTween::OnCreate() {
    image = GetComponent<engine::Image>();
}

void CoinTween::Move(int32_t index_, const engine::Vector3& startPos_, const engine::Vector3& midPos_,
                     engine::Transform& targetTrans_, float accelerate_, Arrival onComplete_,
                     float tweenDuration_) {
    index = index_;
    startPos = startPos_;
    midPos = midPos_;
    targetTrans = &targetTrans_;
    lastEnd_ = targetTrans_.position();
    accelerate = accelerate_;
    onComplete = std::move(onComplete_);
    tweenDuration = tweenDuration_;
    gameObject().SetActive(true);
    if (image) image->color = engine::Color{1, 1, 1, 1};
    transform().SetLocalScale({1, 1, 1});
    transform().SetPosition(startPos);
    tweenTimer = 0;
    flying_ = true;
}

float CoinTween::Speed() const {
    const float speed = accelerate == -1 ? static_cast<float>(index) * 0.1f + 1 : accelerate;
    // A coin that never moves would never arrive and never be handed out again.
    return speed > 0 && std::isfinite(speed) ? speed : 1.0f;
}

void CoinTween::OnFrame() {
    if (!flying_) return;
    if (!(tweenDuration > 0)) {
        // Nothing to fly: it arrives where it stands instead of dividing by zero.
        transform().SetPosition(startPos);
        tweenTimer = tweenDuration;
        Arrive();
        return;
    }
    // A target removed mid-flight: the coin still lands where it last saw it.
    if (targetTrans) lastEnd_ = targetTrans->position();
    const float t = tweenTimer / tweenDuration;
    const float u = 1 - t;
    transform().SetPosition(u * u * startPos + 2 * t * u * midPos + t * t * lastEnd_);
    const float dt = scene().engine().time().deltaTime;
    tweenTimer = std::clamp(tweenTimer + dt * Speed(), 0.0f, tweenDuration);
    if (tweenTimer == tweenDuration) Arrive();
}

void CoinTween::Arrive() {
    flying_ = false;
    // Moved out first, so it runs once and lets go of what it holds; a failing action must not
    // keep the coin from fading and being handed out again.
    Arrival done = std::move(onComplete);
    if (done) engine::Guard("onComplete", this, [&] { done(); });
    if (!image) {
        gameObject().SetActive(false);
        return;
    }
    tiv::TivTweenExtension::TivTweenDoScale(transform(), {2, 2, 2}, 0.3f);
    engine::Ref<engine::GameObject> coin = &gameObject();
    tiv::TivTweenExtension::TivTweenDoFade(*image, 0, 0.3f).OnComplete([coin] {
        if (coin) coin->SetActive(false);
    });
}

RA_COMPONENT(CoinTween);

}  // namespace game
