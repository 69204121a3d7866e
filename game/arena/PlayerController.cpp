#include "game/arena/PlayerController.h"

#include "engine/scene/TypeRegistry.h"

namespace game {

RA_COMPONENT(PlayerController);

}  // namespace game
