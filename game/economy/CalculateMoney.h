#pragma once
#include "game/framework/BaseBehaviour.h"

namespace game {

// A behaviour the scene may carry; it does nothing yet.
class CalculateMoney : public BaseBehaviour {};

}  // namespace game
