#pragma once
#include <string>
#include <vector>

#include "app/simulate/Purchases.h"
#include "app/simulate/Timeline.h"

namespace engine {
class Scene;
}
namespace game {
class ButtonData;
class Point;
class UpgradePanel;
}  // namespace game

namespace app::simulate {

// The report's view of a running game: the ledger, the slots, the shop's prices and ratio and the
// weapon bar's states. Only the report reads it; the player policies read the screen.
class GameProbe {
  public:
    // Throws std::runtime_error when the scene lacks the slots, the upgrade panel or the weapon bar.
    explicit GameProbe(engine::Scene& scene);

    const std::vector<std::string>& weaponNames() const { return weaponNames_; }
    double balance() const;
    // The sample's time and income are the caller's.
    Sample Read() const;
    // What a purchase changes, to tell what was bought around a click.
    ShopState ReadShop() const;

  private:
    std::vector<game::Point*> slots_;
    game::UpgradePanel* panel_ = nullptr;
    std::vector<game::ButtonData*> weapons_;
    std::vector<std::string> weaponNames_;
};

}  // namespace app::simulate
