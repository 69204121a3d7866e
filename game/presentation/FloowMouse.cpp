#include "game/presentation/FloowMouse.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void FloowMouse::OnFrame() {
    // On an overlay canvas world units are screen pixels.
    const engine::Vector2 pointer = scene().engine().input().mousePosition();
    transform().SetPosition({pointer.x, pointer.y, 0});
}

RA_COMPONENT(FloowMouse);

}  // namespace game
