#include "game/presentation/UICameraFor3D.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Smoothing.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

RA_COMPONENT(UICameraFor3D);

namespace {

constexpr float kTurnSmoothTime = 0.3f;
constexpr float kZoomSmoothTime = 0.5f;
constexpr float kDragScale = 0.02f;

// Low bound first, then the high one: bounds the wrong way round give the high one instead of
// undefined behaviour.
float Clamp(float value, float low, float high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

}  // namespace

void UICameraFor3D::OnStart() {
    const engine::Vector3 angles = transform().eulerAngles();
    x = targetX = angles.x;
    y = targetY = Clamp(angles.y, yMinLimit, yMiaxLimit);
    targetDistance = distance;
}

void UICameraFor3D::OnLateFrame() {
    if (!pivot) return;
    engine::Engine& engine = scene().engine();
    const engine::Input& input = engine.input();
    const float dt = engine.time().deltaTime;

    const float wheel = input.GetAxis("Mouse ScrollWheel");
    if (wheel > 0) targetDistance -= zoomSpeed;
    if (wheel < 0) targetDistance += zoomSpeed;
    targetDistance = Clamp(targetDistance, minDistance, maxDistance);

    if (input.GetMouseButtonDown(0)) {
        targetX += input.GetAxis("Mouse X") * xSpeed * kDragScale;
        if (allowYTitle)
            targetY = Clamp(targetY + input.GetAxis("Mouse Y") * xSpeed * -kDragScale, yMinLimit, yMiaxLimit);
    }

    x = engine::SmoothDampAngle(x, targetX, xVelocity, kTurnSmoothTime, dt);
    y = allowYTitle ? engine::SmoothDampAngle(y, targetY, yVelocity, kTurnSmoothTime, dt) : targetY;
    // The distance eases with the angle form as well; it matches the plain one while the two are
    // less than 180 apart.
    distance = engine::SmoothDampAngle(distance, targetDistance, zoomVelocity, kZoomSmoothTime, dt);

    transform().SetPosition(pivot->position() + engine::Vector3(0, 0, -distance) + pivotOffset);
    transform().SetRotation(engine::FromEuler({y, x, 0}));
}

}  // namespace game
