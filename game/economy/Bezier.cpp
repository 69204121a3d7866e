/*
 * Evaluates quadratic and cubic Bezier curves in Bernstein form and samples them into point lists.
 * The path methods call the point methods once per sample and share the static pointCount, so
 * changing it alters the length of later paths.
 */
#include "game/economy/Bezier.h"

namespace game {

float Bezier::pointCount = 15;

engine::Vector3 Bezier::Bezier2(const engine::Vector3& p0, const engine::Vector3& p1,
                                const engine::Vector3& p2, float t) {
    // The weights u², 2tu and t² add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
    const float u = 1 - t;
    return u * u * p0 + 2 * t * u * p1 + t * t * p2;
}

engine::Vector3 Bezier::Bezier3(const engine::Vector3& p0, const engine::Vector3& p1,
                                const engine::Vector3& p2, const engine::Vector3& p3, float t) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

std::vector<engine::Vector3> Bezier::Bezier2Path(const engine::Vector3& p0, const engine::Vector3& p1,
                                                 const engine::Vector3& p2) {
    const int n = static_cast<int>(pointCount);
    std::vector<engine::Vector3> path;
    path.reserve(static_cast<size_t>(n > 0 ? n : 0));
    // k + 1 skips t = 0: with 15 points t runs from 1/15 to 15/15.
    for (int k = 0; k < n; ++k) path.push_back(Bezier2(p0, p1, p2, static_cast<float>(k + 1) / pointCount));
    return path;
}

std::vector<engine::Vector3> Bezier::Bezier3Path(const engine::Vector3& p0, const engine::Vector3& p1,
                                                 const engine::Vector3& p2, const engine::Vector3& p3) {
    const int n = static_cast<int>(pointCount);
    std::vector<engine::Vector3> path;
    path.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int k = 0; k < n; ++k)
        path.push_back(Bezier3(p0, p1, p2, p3, static_cast<float>(k + 1) / pointCount));
    return path;
}

}  // namespace game
