#pragma once
#include "game/framework/SingletonManager.h"

namespace game {

// The ragdoll character. The slots face it; the tap gate and its mood live here.
class PlayerController : public SingletonManager<PlayerController> {};

}  // namespace game
