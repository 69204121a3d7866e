#pragma once
#include <vector>

#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "game/economy/CoinTween.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CoinTweenPanel;

// The money ledger: the balance, its counter, and the one road all money takes (UpdateMoney).
//
// The balance is kept in double precision: a 32-bit float stops counting small payments above
// 16,777,216. The scaled payment itself is still computed in single precision. The balance is
// stored as the float it always was under the scene-scoped "TotalMoney", and exactly, as text,
// under the scene-scoped "TotalMoneyExact", which is read first when it agrees with the float.
//
// It also flies money to the counter and pays on arrival: money icons from a world point, one by
// one or in a burst, and coin showers or single coins of the coin panel, whose arrivals it hears.
class CoinManager : public SingletonManager<CoinManager> {
  public:
    engine::Ref<CoinTweenPanel> coinTweenPanel;
    engine::Ref<engine::Text> coinCountText;
    engine::Ref<engine::Transform> coinImage;
    engine::Vector3 startScale_MoneyIcon{1, 1, 1};
    static double coin;
    // The icons of the latest PickMoreMoney.
    std::vector<engine::Ref<engine::Transform>> coinList;
    // A HUD object where the coins of ShowCoins and ShowSingleCoin start.
    engine::Ref<engine::Transform> coinStartPos;

    static double Coin() { return coin; }

    void OnCreate() override;
    void OnStart() override;

    // Positive values pay in, scaled by the upgrade panel's earnings ratio; others pay out as they are.
    void UpdateMoney(float value);
    // A short pulse of the counter icon; ignored while one runs.
    void MoneyIconChangeScale();

    // Delayed tasks, to be started on the ledger. `count` icons leave `pos`'s screen point 0.17 s
    // apart and pay `price` each on arrival; `hide` shrinks `pos` to nothing first.
    engine::Task PickMoney(engine::GameObject& pos, int count, bool hide, int price = 1);
    // A burst of `moneyCount` icons around `centerPos`'s screen point, sent off 0.05 s apart.
    engine::Task PickMoreMoney(engine::GameObject& centerPos, int moneyCount, int price);
    // A shower of twenty coins from coinStartPos to the counter, paying `value` (whole units) in shares.
    void ShowCoins(float value, CoinAction completedCallback = nullptr);
    // One coin through the panel's control point, paying 1.
    void ShowSingleCoin(CoinAction completedCallback = nullptr);
    // Puts coinStartPos over a world object's screen point, then ShowCoins.
    void ShowCoinsFrom(const engine::Transform& source, float value, CoinAction completedCallback = nullptr);
    // A UI money icon from the pool "UIMoney", on the UI root's layer at anchored position `u`.
    static engine::GameObject& PlaceMoneyIcon(const engine::Vector2& u);

    static constexpr const char* kExactKey = "TotalMoneyExact";

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("coinTweenPanel", &CoinManager::coinTweenPanel);
        t.Field("coinCountText", &CoinManager::coinCountText);
        t.Field("coinImage", &CoinManager::coinImage);
        t.Field("startScale_MoneyIcon", &CoinManager::startScale_MoneyIcon);
        t.Field("coinList", &CoinManager::coinList);
        t.Field("coinStartPos", &CoinManager::coinStartPos);
    }

  private:
    void ShowBalance();
    static double LoadBalance();
};

}  // namespace game
