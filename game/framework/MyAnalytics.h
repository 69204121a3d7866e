#pragma once
#include "engine/core/Component.h"

namespace game {

// Starts the analytics service when first started.
class MyAnalytics : public engine::Behaviour {
  public:
    void OnStart() override;
};

}  // namespace game
