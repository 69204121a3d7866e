/*
 * Registers the component type; its data is declared in the header.
 */
#include "game/presentation/DrawLine.h"

#include "engine/scene/TypeRegistry.h"

namespace game {

RA_COMPONENT(DrawLine);

}  // namespace game
