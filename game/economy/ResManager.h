#pragma once
#include <optional>

#include "engine/core/Object.h"
#include "engine/scene/Reflect.h"
#include "game/economy/BaseUIManager.h"
#include "game/framework/Decimal.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

// A second counter: the money of the game record (a decimal kept apart from the ledger's balance),
// with its own fly-to-counter pickup.
class ResManager : public BaseUIManager {
  public:
    engine::Ref<engine::Transform> UIMoneyicon;
    engine::Ref<engine::Text> UIMoneyCount;

    void OnCreate() override;
    void OnFrame() override;

    // Shows the record's money; the text is rebuilt only when the amount changed.
    void RefreshMoney();
    // Hides `money` and flies an icon from its screen point to UIMoneyicon, adding `moneyCount`.
    void MakeMoney(engine::GameObject& money, int moneyCount);
    // Adds money × ratio (as a float, rounded to 7 significant digits) to the record and stores it.
    void Calculate(float money, float ratio = 1);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        BaseUIManager::Reflect(t);
        t.Field("UIMoneyicon", &ResManager::UIMoneyicon);
        t.Field("UIMoneyCount", &ResManager::UIMoneyCount);
    }

  private:
    std::optional<Decimal> shown_;
};

}  // namespace game
