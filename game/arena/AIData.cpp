/*
 * Registers AIData with the type registry; the header holds the rest.
 */
#include "game/arena/AIData.h"

#include "engine/scene/TypeRegistry.h"

namespace game {

RA_COMPONENT(AIData);

}  // namespace game
