#pragma once
#include <array>

#include "engine/math/Math.h"

namespace game {

// Points on quadratic and cubic Bezier curves, and sampled paths along them.
struct Bezier {
    Bezier() = delete;

    static constexpr float pointCount = 15;
    using Path = std::array<engine::Vector3, static_cast<int>(pointCount)>;

    static engine::Vector3 Bezier2(const engine::Vector3& startPos, const engine::Vector3& controlPos,
                                   const engine::Vector3& endPos, float t);
    static engine::Vector3 Bezier3(const engine::Vector3& startPos, const engine::Vector3& controlPos1,
                                   const engine::Vector3& controlPos2, const engine::Vector3& endPos,
                                   float t);
    // Samples at t = 1/15, 2/15, ..., 1: the start point is left out, the end point is the last.
    static Path Bezier2Path(const engine::Vector3& startPos, const engine::Vector3& controlPos,
                            const engine::Vector3& endPos);
    static Path Bezier3Path(const engine::Vector3& startPos, const engine::Vector3& controlPos1,
                            const engine::Vector3& controlPos2, const engine::Vector3& endPos);
};

}  // namespace game
