/*
 * Defines the shared current weapon, initially Ball, and registers the component.
 */
#include "game/framework/GameManager.h"

#include "engine/scene/TypeRegistry.h"

namespace game {

WeaponType GameManager::weapon = WeaponType::Ball;

RA_COMPONENT(GameManager);

}  // namespace game
