#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {
class Transform;
}

namespace game {

// A look-around camera: the scroll wheel zooms it along the world z axis, a press of the primary
// mouse button turns it by that frame's mouse movement, and it eases into both. It turns in place
// behind the pivot; it does not orbit.
class UICameraFor3D : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;  // not read
    engine::Ref<engine::Transform> pivot;
    engine::Vector3 pivotOffset{0, 0, 0};
    float distance = 10;
    float minDistance = 10;
    float maxDistance = 10;
    float zoomSpeed = 0;
    float xSpeed = 0;
    float ySpeed = 0;  // not read
    float yMinLimit = 0;
    float yMiaxLimit = 0;
    bool allowYTitle = true;
    float targetDistance = 0;
    float x = 0;
    float y = 0;
    float targetX = 0;
    float targetY = 0;

    void OnStart() override;
    void OnLateFrame() override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("target", &UICameraFor3D::target);
        t.Field("pivot", &UICameraFor3D::pivot);
        t.Field("pivotOffset", &UICameraFor3D::pivotOffset);
        t.Field("distance", &UICameraFor3D::distance);
        t.Field("minDistance", &UICameraFor3D::minDistance);
        t.Field("maxDistance", &UICameraFor3D::maxDistance);
        t.Field("zoomSpeed", &UICameraFor3D::zoomSpeed);
        t.Field("xSpeed", &UICameraFor3D::xSpeed);
        t.Field("ySpeed", &UICameraFor3D::ySpeed);
        t.Field("yMinLimit", &UICameraFor3D::yMinLimit);
        t.Field("yMiaxLimit", &UICameraFor3D::yMiaxLimit);
        t.Field("allowYTitle", &UICameraFor3D::allowYTitle);
        t.Field("targetDistance", &UICameraFor3D::targetDistance);
        t.Field("x", &UICameraFor3D::x);
        t.Field("y", &UICameraFor3D::y);
        t.Field("targetX", &UICameraFor3D::targetX);
        t.Field("targetY", &UICameraFor3D::targetY);
    }

  private:
    float xVelocity = 0;
    float yVelocity = 0;
    float zoomVelocity = 1;
};

}  // namespace game
