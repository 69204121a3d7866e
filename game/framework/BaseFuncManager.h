#pragma once
#include "game/framework/BaseBehaviour.h"

namespace game {

// The base of the services the registry finds under its object: data, pool, level, audio, vibration.
class BaseFuncManager : public BaseBehaviour {};

}  // namespace game
