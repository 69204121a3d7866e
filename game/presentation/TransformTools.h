#pragma once
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace game {

// Conversions between the world as the main camera sees it and the interface's UI root.
class TransformTools {
  public:
    // A world point as a position relative to the centre of the UI root, in its units. A point off
    // the screen (or behind the camera) gives a position outside the root, never a non-number.
    static engine::Vector2 WorldPosToUgui(const engine::Vector3& worldPos);
    // Moves a 3D object into the interface at its screen point: a child of the UI root on the UI
    // layer, with a rect transform. A zero scale or rotation takes the defaults (100, and Euler
    // angles 33, 142, −19). `UIPos` is not read.
    static void ConvertToRectTransform(engine::Transform& selfTransform, const engine::Vector3& UIPos,
                                       const engine::Vector3& scale = {0, 0, 0},
                                       const engine::Vector3& rotation = {0, 0, 0});
    // The direction of (x, y) in degrees, counter-clockwise from +y.
    static double CalculaAngle(float x, float y);
};

}  // namespace game
