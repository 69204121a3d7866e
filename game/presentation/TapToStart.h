#pragma once
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace game {

// A hand swinging left and right on the start overlay (its parent) until the first tap, which
// hides the whole overlay.
class TapToStart : public engine::Behaviour {
  public:
    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Task Hand();
};

}  // namespace game
