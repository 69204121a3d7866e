#include "game/economy/Bezier.h"

namespace game {

using engine::Vector3;

Vector3 Bezier::Bezier2(const Vector3& startPos, const Vector3& controlPos, const Vector3& endPos, float t) {
    const float u = 1 - t;
    return u * u * startPos + 2 * t * u * controlPos + t * t * endPos;
}

Vector3 Bezier::Bezier3(const Vector3& startPos, const Vector3& controlPos1, const Vector3& controlPos2,
                        const Vector3& endPos, float t) {
    const float u = 1 - t;
    return u * u * u * startPos + 3 * t * u * u * controlPos1 + 3 * t * t * u * controlPos2 +
           t * t * t * endPos;
}

Bezier::Path Bezier::Bezier2Path(const Vector3& startPos, const Vector3& controlPos, const Vector3& endPos) {
    Path path;
    for (size_t k = 0; k < path.size(); ++k)
        path[k] = Bezier2(startPos, controlPos, endPos, static_cast<float>(k + 1) / pointCount);
    return path;
}

Bezier::Path Bezier::Bezier3Path(const Vector3& startPos, const Vector3& controlPos1,
                                 const Vector3& controlPos2, const Vector3& endPos) {
    Path path;
    for (size_t k = 0; k < path.size(); ++k)
        path[k] = Bezier3(startPos, controlPos1, controlPos2, endPos, static_cast<float>(k + 1) / pointCount);
    return path;
}

}  // namespace game
