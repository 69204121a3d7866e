#include "game/framework/GameData.h"

namespace game {

std::string GameData::ToJson() const {
    // Decimals are written as exact JSON numbers in invariant notation; a JSON library would round
    // them through a double.
    return "{\"player\":{\"Speed\":" + player.Speed.ToString() + ",\"Money\":" + player.Money.ToString() +
           ",\"TurnSpeed\":" + player.TurnSpeed.ToString() + "}}";
}

}  // namespace game
