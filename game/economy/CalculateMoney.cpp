/*
 * Registers CalculateMoney as a component and adds no behaviour of its own.
 */
#include "game/economy/CalculateMoney.h"

#include "engine/scene/TypeRegistry.h"

namespace game {

RA_COMPONENT(CalculateMoney);

}  // namespace game
