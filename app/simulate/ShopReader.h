#pragma once
#include <optional>
#include <string>

#include "app/simulate/Policy.h"

namespace engine {
class Scene;
}

namespace app::simulate {

// Reads the shop off the screen of a running scene, as a player sees it: whether a button is
// lit, the price printed on it, and a weapon button's face (lock, price label, or neither).
class ShopReader {
  public:
    // Throws std::runtime_error when the scene lacks the upgrade panel or the weapon bar.
    explicit ShopReader(engine::Scene& scene);
    ShopView Read() const;

  private:
    engine::Scene* scene_;
};

// "$1.25K" -> 1250; the amount formatting's suffixes K, M, G, T; a comma reads as a decimal point.
std::optional<double> ParseAmount(std::string text);

}  // namespace app::simulate
