#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class PathType {
    Linear,      // straight segments from point to point
    CatmullRom,  // a smooth curve through every point
};

// The route of a path tween: from a start point through waypoints, flattened into a polyline and
// measured by length, so a tween along it moves at constant speed over the whole path (a long
// segment takes longer than a short one). Rebuilding keeps the storage, so a pooled tween reuses it.
class TweenPath {
  public:
    // Linear paths are exact; a curve is approximated by `resolution` straight pieces per segment.
    void Build(const Vector3& start, std::span<const Vector3> points, PathType type, int resolution);
    void Clear();
    void Reserve(std::size_t corners);

    // The point `fraction` of the way along the length. Outside 0..1 (an overshooting ease) the
    // route carries on along its first or last piece.
    Vector3 PointAt(float fraction) const;
    float Length() const { return distances_.empty() ? 0.0f : distances_.back(); }
    const std::vector<Vector3>& Corners() const { return corners_; }

  private:
    void Add(const Vector3& p);

    std::vector<Vector3> corners_;
    std::vector<float> distances_;  // from the start to each corner
};

}  // namespace engine
