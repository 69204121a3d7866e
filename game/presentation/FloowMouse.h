#pragma once
#include "engine/core/Component.h"

namespace game {

// Keeps an element of a screen-space overlay canvas under the pointer.
class FloowMouse : public engine::Behaviour {
  public:
    void OnFrame() override;
};

}  // namespace game
