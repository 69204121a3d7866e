/*
 * Runs coin flights from a reusable stock of CoinTween objects. A send takes idle coins from
 * GetTweenList, draws a control point for each and starts it with Move; on landing, the coin's
 * callback reports its share through IncreaseCoin and then runs the caller's action, if it carries
 * one. An inactive object marks a coin as idle, so taken coins must be sent before the next
 * GetTweenList call. OnCreate must run first, as it finds the child objects the other methods use.
 */
#include "game/economy/CoinTweenPanel.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace game {

void CoinTweenPanel::OnCreate() {
    // The stock is rebuilt from the children, so a list set in the scene is replaced.
    coinTweens.clear();
    for (CoinTween* coin : gameObject().GetComponentsInChildren<CoinTween>(true))
        coinTweens.emplace_back(coin);
    tweenParentTrans = transform().Find("Coins");
    bezierControlPoint = transform().Find("BezierControlPoint");
    engine::Transform* temp = transform().Find("TempRect");
    tempRect = temp ? temp->GetComponent<engine::RectTransform>() : nullptr;
    if (engine::Canvas* canvas = engine::Canvas::Of(gameObject())) canvasRenderMode = canvas->renderMode;
    taken_.reserve(kShowerCoins);
}

// With 12 idle coins and a count of 20 it takes the 12 and clones 8, which join the stock for
// reuse. A count of 0 or less gives an empty list.
const std::vector<engine::Ref<CoinTween>>& CoinTweenPanel::GetTweenList(int32_t count) {
    taken_.clear();
    for (const auto& coin : coinTweens) {
        if (static_cast<int32_t>(taken_.size()) >= count) break;
        if (coin && !coin->gameObject().activeSelf()) taken_.push_back(coin);
    }
    while (static_cast<int32_t>(taken_.size()) < count) {
        engine::GameObject& clone = engine::Instantiate(*coinTweenTemplate, &*tweenParentTrans);
        clone.SetActive(false);
        auto* coin = clone.GetComponent<CoinTween>();
        if (!coin) throw engine::MissingReferenceError("the coin template has no CoinTween");
        coinTweens.emplace_back(coin);
        taken_.emplace_back(coin);
    }
    return taken_;
}

engine::Vector3 CoinTweenPanel::GetBezierPosByType(int32_t typeIndex) {
    const engine::Vector3 p = bezierControlPoint->position();
    // Draws count as they are on a camera canvas and 100 times in other modes, where a type 1 draw
    // of (-0.5, -1) moves the point by (-50, -100).
    const float a = canvasRenderMode == engine::RenderMode::ScreenSpaceCamera ? 1.0f : 100.0f;
    engine::Random& random = scene().engine().random();
    float x = 0, y = 0;
    switch (typeIndex) {
        case 1:
            x = random.Range(1.5f, -1.5f);
            y = static_cast<float>(random.Range(-2, 0));
            break;
        case 2:
            x = static_cast<float>(random.Range(3, -3));
            y = static_cast<float>(random.Range(-3, 0));
            break;
        case 3:
            x = static_cast<float>(random.Range(6, -6));
            y = static_cast<float>(random.Range(-3, 3));
            break;
        case 4:
            x = static_cast<float>(random.Range(6, -6));
            y = static_cast<float>(random.Range(-3, 0));
            break;
        case 5:
            x = static_cast<float>(random.Range(7, -6));
            y = static_cast<float>(random.Range(-8, 0));
            break;
        // Unlisted types, 0 among them, use the control point unmoved.
        default:
            break;
    }
    return {p.x + a * x, p.y + a * y, p.z};
}

// Drops the fraction toward zero: 7.9 gives 7 and -7.9 gives -7. The upper bound is 2,147,483,648
// because a float cannot hold 2,147,483,647.
int32_t CoinTweenPanel::WholeUnits(float amount) {
    // Truncation of a value outside the int range is undefined; such an amount is a caller's fault.
    if (!std::isfinite(amount) || amount <= -2147483648.0f || amount >= 2147483648.0f)
        throw std::invalid_argument("coin amount " + std::to_string(amount) +
                                    " is not a whole 32-bit amount");
    return static_cast<int32_t>(amount);
}

void CoinTweenPanel::ShowCoins(const engine::Vector3& startPos, engine::Transform& targetTrans,
                               float coinAmount, int32_t type, CoinAction onComplete, float duration) {
    const int32_t n = WholeUnits(coinAmount);
    const int32_t timeCoin = n / kShowerCoins;
    // An amount of 50 gives 2 per coin and 2 + 10 = 12 for coin 0: 19 × 2 + 12 = 50. An amount of
    // 7 gives nineteen shares of 0 and one of 7.
    const int32_t finalCoin = timeCoin + n % kShowerCoins;
    const auto& coins = GetTweenList(kShowerCoins);
    engine::Ref<CoinTweenPanel> self = this;
    for (int32_t i = 0; i < kShowerCoins; ++i) {
        // Only coin 0 takes the caller's action, so it runs once per shower.
        CoinAction last = i == 0 ? std::move(onComplete) : CoinAction();
        // The -1 makes the speed index × 0.1 + 1: with a duration of 1 s, coin 0 flies for 1 s and
        // coin 19, at speed 2.9, for about 0.34 s.
        coins[static_cast<size_t>(i)]->Move(
            i, startPos, GetBezierPosByType(type), targetTrans, -1,
            [self, i, finalCoin, timeCoin, last = std::move(last)]() mutable {
                if (self) self->OnTweenCompleted(i, finalCoin, timeCoin, last);
            },
            duration);
    }
}

void CoinTweenPanel::ShowCoins(const engine::Vector2& anchorPos, engine::Transform& targetTrans,
                               float coinAmount, int32_t type, CoinAction onComplete, float duration) {
    ShowCoins(AnchoredToWorld(anchorPos), targetTrans, coinAmount, type, std::move(onComplete), duration);
}

CoinTween& CoinTweenPanel::ShowSingleCoin(const engine::Vector3& startPos, engine::Transform& targetTrans,
                                          int32_t coinAmount, int32_t type, float acce, CoinAction onComplete,
                                          float duration) {
    CoinTween& coin = *GetTweenList(1).front();
    engine::Ref<CoinTweenPanel> self = this;
    coin.Move(
        0, startPos, GetBezierPosByType(type), targetTrans, acce,
        [self, coinAmount, done = std::move(onComplete)]() mutable {
            if (!self) return;
            // Reported first, so listeners have been told of the amount when the caller's action
            // runs.
            self->IncreaseCoin(coinAmount);
            if (done) done();
        },
        duration);
    return coin;
}

CoinTween& CoinTweenPanel::ShowSingleCoin(const engine::Vector2& anchorPos, engine::Transform& targetTrans,
                                          float coinAmount, int32_t type, float acce, CoinAction onComplete,
                                          float duration) {
    // Checked before AnchoredToWorld moves tempRect, so a refused amount changes nothing.
    const int32_t amount = WholeUnits(coinAmount);
    return ShowSingleCoin(AnchoredToWorld(anchorPos), targetTrans, amount, type, acce, std::move(onComplete),
                          duration);
}

void CoinTweenPanel::OnTweenCompleted(int32_t index, int32_t finalCoin, int32_t timeCoin,
                                      CoinAction& returnAction) {
    if (index == 0) {
        IncreaseCoin(finalCoin);
        if (returnAction) returnAction();
    } else {
        IncreaseCoin(timeCoin);
    }
}

void CoinTweenPanel::IncreaseCoin(int32_t coin) {
    if (onReceivedCoin.listenerCount() > 0) onReceivedCoin.Invoke(coin);
}

// Uses tempRect as a probe: it is put at the anchored position and its world position is read
// back. Each call moves it, so nothing else should rely on where it stands.
engine::Vector3 CoinTweenPanel::AnchoredToWorld(const engine::Vector2& anchorPos) {
    engine::RectTransform& rect = *tempRect;
    rect.SetAnchoredPosition(anchorPos);
    return rect.transform().position();
}

RA_COMPONENT(CoinTweenPanel);

}  // namespace game
