#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/Sequence.h"

namespace game {

// A finger tracing a curved path through the points laid out as its parent's children (itself
// included), in four quadratic legs 0→(1)→2→(3)→4→(5)→6→(7)→8 of 0.8 s each, looping, until the
// first tap hides the parent.
class FingerTips : public engine::Behaviour {
  public:
    static constexpr int kPoints = 9;
    static constexpr float kLegSeconds = 0.8f;

    std::vector<engine::Vector3> vector3s;

    void OnStart() override;
    void OnFrame() override;
    // Builds and starts the looping path (a running one is replaced).
    void Move();
    void Hide();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("vector3s", &FingerTips::vector3s);
        t.Method("Move", &FingerTips::Move);
        t.Method("Hide", &FingerTips::Hide);
    }

  private:
    engine::Transform& Parent() const;

    engine::Sequence path_;
};

}  // namespace game
