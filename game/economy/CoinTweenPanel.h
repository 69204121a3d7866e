#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Canvas.h"
#include "game/economy/CoinTween.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

// Sends coins from a start point to a target: a shower of twenty that share an amount, or a single
// coin, each reporting its share through onReceivedCoin on arrival. Later coins of a shower fly
// faster, so coin 0 arrives last and carries the remainder. Coins are reused; the stock grows only
// when more are busy at once than it has, and never shrinks.
class CoinTweenPanel : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> coinTweenTemplate;
    engine::Ref<engine::Transform> tweenParentTrans;
    std::vector<engine::Ref<CoinTween>> coinTweens;
    engine::Ref<engine::RectTransform> tempRect;
    engine::RenderMode canvasRenderMode = engine::RenderMode::ScreenSpaceOverlay;
    engine::Ref<engine::Transform> bezierControlPoint;
    engine::Event<int32_t> onReceivedCoin{"onReceivedCoin"};

    static constexpr int kShowerCoins = 20;

    void OnCreate() override;

    // A shower of twenty from a world point (or an anchored position on the panel). The amount is
    // truncated to whole units; an amount outside the 32-bit range is refused before any coin flies.
    void ShowCoins(const engine::Vector3& startPos, engine::Transform& targetTrans, float coinAmount,
                   int32_t type, CoinAction onComplete = nullptr, float duration = 1);
    void ShowCoins(const engine::Vector2& anchorPos, engine::Transform& targetTrans, float coinAmount,
                   int32_t type, CoinAction onComplete = nullptr, float duration = 1);
    CoinTween& ShowSingleCoin(const engine::Vector3& startPos, engine::Transform& targetTrans,
                              int32_t coinAmount, int32_t type, float acce, CoinAction onComplete = nullptr,
                              float duration = 1);
    CoinTween& ShowSingleCoin(const engine::Vector2& anchorPos, engine::Transform& targetTrans,
                              float coinAmount, int32_t type, float acce, CoinAction onComplete = nullptr,
                              float duration = 1);

    // `count` idle coins: reused ones in stock order, then new clones. The list is the panel's own
    // and is overwritten by the next call.
    const std::vector<engine::Ref<CoinTween>>& GetTweenList(int32_t count);
    // The control point of one curve: the panel's control point moved by a draw of the type's spread.
    engine::Vector3 GetBezierPosByType(int32_t typeIndex);
    void OnTweenCompleted(int32_t index, int32_t finalCoin, int32_t timeCoin, CoinAction& returnAction);
    void IncreaseCoin(int32_t coin);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("coinTweenTemplate", &CoinTweenPanel::coinTweenTemplate);
        t.Field("coinTweens", &CoinTweenPanel::coinTweens);
    }

  private:
    engine::Vector3 AnchoredToWorld(const engine::Vector2& anchorPos);
    static int32_t WholeUnits(float amount);

    std::vector<engine::Ref<CoinTween>> taken_;
};

}  // namespace game
