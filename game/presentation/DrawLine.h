#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

// An editor marker: a sphere of radius `size` drawn in the scene view. This build has no scene
// view, so it only carries the size.
class DrawLine : public engine::Behaviour {
  public:
    float size = 0.1f;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("size", &DrawLine::size);
    }
};

}  // namespace game
