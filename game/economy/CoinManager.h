#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class Text;
}

namespace game {

// The money ledger: the balance, its counter, and the one road all money takes (UpdateMoney).
//
// The balance is kept in double precision: a 32-bit float stops counting small payments above
// 16,777,216. The scaled payment itself is still computed in single precision. The balance is
// stored as the float it always was under the scene-scoped "TotalMoney", and exactly, as text,
// under the scene-scoped "TotalMoneyExact", which is read first when it agrees with the float.
class CoinManager : public SingletonManager<CoinManager> {
  public:
    engine::Ref<engine::Text> coinCountText;
    engine::Ref<engine::Transform> coinImage;
    engine::Vector3 startScale_MoneyIcon{1, 1, 1};
    static double coin;

    static double Coin() { return coin; }

    void OnCreate() override;
    void OnStart() override;

    // Positive values pay in, scaled by the upgrade panel's earnings ratio; others pay out as they are.
    void UpdateMoney(float value);
    // A short pulse of the counter icon; ignored while one runs.
    void MoneyIconChangeScale();

    static constexpr const char* kExactKey = "TotalMoneyExact";

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("coinCountText", &CoinManager::coinCountText);
        t.Field("coinImage", &CoinManager::coinImage);
        t.Field("startScale_MoneyIcon", &CoinManager::startScale_MoneyIcon);
    }

  private:
    void ShowBalance();
    static double LoadBalance();
};

}  // namespace game
