/*
 * Checks the geometry behind path tweens without an engine: a route is built from a start position
 * and further points, then sampled by a fraction of its length. Both straight and curved routes
 * are covered, along with fractions outside 0 to 1 and degenerate input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/TweenPath.h"

namespace engine::tween_test {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TweenPath, LinearRouteIsMeasuredByLengthForConstantSpeed) {
    TweenPath path;
    const std::vector<Vector3> points{{1, 0, 0}, {1, 1, 0}, {3, 1, 0}};  // pieces of 1, 1 and 2
    path.Build(vec3::zero, points, PathType::Linear, 10);
    EXPECT_FLOAT_EQ(path.Length(), 4);
    EXPECT_EQ(path.Corners().size(), 4u) << "a linear route is exact: resolution does not add corners";
    ExpectNear(path.PointAt(0), {0, 0, 0});
    ExpectNear(path.PointAt(0.25f), {1, 0, 0});
    // 0.375 of 4 units is 1.5: all of the first piece and half of the second.
    ExpectNear(path.PointAt(0.375f), {1, 0.5f, 0});
    ExpectNear(path.PointAt(0.75f), {2, 1, 0});
    ExpectNear(path.PointAt(1), {3, 1, 0});
    ExpectNear(path.PointAt(1.25f), {4, 1, 0});  // overshoot carries on along the last piece
    // A negative fraction runs backwards along the first piece, here by 0.25 * 4 = 1 unit.
    ExpectNear(path.PointAt(-0.25f), {-1, 0, 0});
}

TEST(TweenPath, RepeatedAndMissingPointsAreSafe) {
    TweenPath path;
    // The last piece has zero length, so dividing by it would spoil the sample at 1.
    const std::vector<Vector3> repeated{{0, 0, 0}, {2, 0, 0}, {2, 0, 0}};
    path.Build(vec3::zero, repeated, PathType::Linear, 10);
    ExpectNear(path.PointAt(0.5f), {1, 0, 0});
    ExpectNear(path.PointAt(1), {2, 0, 0});
    ExpectNear(path.PointAt(-0.5f), {-1, 0, 0});

    // With no further points the route is just its start.
    path.Build({5, 5, 5}, {}, PathType::CatmullRom, 10);
    ExpectNear(path.PointAt(0.5f), {5, 5, 5});
}

TEST(TweenPath, CurveGoesThroughEveryPointWithResolutionPiecesPerSegment) {
    TweenPath path;
    const std::vector<Vector3> points{{1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    path.Build(vec3::zero, points, PathType::CatmullRom, 8);
    ASSERT_EQ(path.Corners().size(), 1u + 3u * 8u);
    // With 8 pieces per segment, every eighth corner falls on a given point.
    ExpectNear(path.Corners()[8], points[0]);
    ExpectNear(path.Corners()[16], points[1]);
    ExpectNear(path.Corners()[24], points[2]);
    // Smooth: halfway to the first point the curve is off the straight chord (where y = x).
    const Vector3 mid = path.Corners()[4];
    EXPECT_GT(std::abs(mid.y - mid.x), 0.05f);
}

}  // namespace
}  // namespace engine::tween_test
