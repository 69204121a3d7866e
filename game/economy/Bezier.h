#pragma once
#include <vector>

#include "engine/math/Math.h"

namespace game {

// Points on quadratic and cubic Bezier curves, and paths sampled along them.
class Bezier {
  public:
    // Samples of a path: t = 1/n, 2/n, ... 1, so a path leaves out its start and ends on its end.
    static float pointCount;

    static engine::Vector3 Bezier2(const engine::Vector3& startPos, const engine::Vector3& controlPos,
                                   const engine::Vector3& endPos, float t);
    static engine::Vector3 Bezier3(const engine::Vector3& startPos, const engine::Vector3& controlPos1,
                                   const engine::Vector3& controlPos2, const engine::Vector3& endPos,
                                   float t);
    static std::vector<engine::Vector3> Bezier2Path(const engine::Vector3& startPos,
                                                    const engine::Vector3& controlPos,
                                                    const engine::Vector3& endPos);
    static std::vector<engine::Vector3> Bezier3Path(const engine::Vector3& startPos,
                                                    const engine::Vector3& controlPos1,
                                                    const engine::Vector3& controlPos2,
                                                    const engine::Vector3& endPos);
};

}  // namespace game
