#pragma once
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace engine::gl {

// A camera as the drawers need it for one frame.
struct RenderView {
    Matrix4 viewProjection{1.0f};
    Vector3 position{0, 0, 0};
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    bool orthographic = false;
    int cullingMask = -1;

    static RenderView Of(const Camera& camera);
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && ((unsigned(cullingMask) >> layer) & 1u); }
    // Unit vector from a world point towards the eye.
    Vector3 ToEye(const Vector3& point) const;
};

}  // namespace engine::gl
