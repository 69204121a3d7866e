#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"

namespace game {

// Invisible walls along a path of points: one box collider on the "Wall" layer per pair of
// neighbouring points (and from the last back to the first on a closed path), kept under a child
// named "FenceWall". The walls are built when the scene loads.
class FenceWall : public engine::Behaviour {
  public:
    engine::Vector2 Size{1, 10};  // x: thickness of a piece, y: its height
    float BareSize = 0.5f;        // added to every piece's length, so neighbours overlap at corners
    engine::Ref<engine::Transform> PathParent;
    bool IsClose = false;
    // Path drawing is an editor aid; this build has no scene view and does not draw it.
    bool IsGizmos = false;

    void OnCreate() override { CreateFenceWall(); }
    // Replaces any earlier build with a new one.
    void CreateFenceWall();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("Size", &FenceWall::Size);
        t.Field("BareSize", &FenceWall::BareSize);
        t.Field("PathParent", &FenceWall::PathParent);
        t.Field("IsClose", &FenceWall::IsClose);
        t.Field("IsGizmos", &FenceWall::IsGizmos);
        t.Method("CreateFenceWall", &FenceWall::CreateFenceWall);
    }

  private:
    void BuildPiece(engine::Transform& container, const engine::Transform& p1, const engine::Transform& p2,
                    int layer);
};

}  // namespace game
