#pragma once
#include <string>

#include "game/framework/Decimal.h"

namespace game {

struct BaseData {
    Decimal Speed;
    Decimal Money;
};

struct Player : BaseData {
    Decimal TurnSpeed;
};

// The game record. Its text form is {"player": {"Speed": 4, "Money": 80, "TurnSpeed": 1.5}}.
struct GameData {
    Player player;

    std::string ToJson() const;
};

}  // namespace game
