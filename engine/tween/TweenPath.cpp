#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace engine {

namespace {

Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

}  // namespace

void TweenPath::Clear() {
    corners_.clear();
    distances_.clear();
}

void TweenPath::Reserve(std::size_t corners) {
    corners_.reserve(corners);
    distances_.reserve(corners);
}

void TweenPath::Add(const Vector3& p) {
    distances_.push_back(corners_.empty() ? 0.0f : distances_.back() + glm::distance(corners_.back(), p));
    corners_.push_back(p);
}

void TweenPath::Build(const Vector3& start, std::span<const Vector3> points, PathType type, int resolution) {
    Clear();
    Add(start);
    if (type == PathType::Linear || points.empty()) {
        for (const Vector3& p : points) Add(p);
        return;
    }
    const int pieces = std::max(1, resolution);
    const int count = static_cast<int>(points.size()) + 1;  // the start is the first control point
    auto at = [&](int i) { return i == 0 ? start : points[static_cast<size_t>(i - 1)]; };
    for (int i = 0; i + 1 < count; ++i) {
        const Vector3 p1 = at(i), p2 = at(i + 1);
        // Past either end the curve continues straight, mirrored about the end point.
        const Vector3 p0 = i > 0 ? at(i - 1) : 2.0f * p1 - p2;
        const Vector3 p3 = i + 2 < count ? at(i + 2) : 2.0f * p2 - p1;
        for (int k = 1; k <= pieces; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(pieces);
            Add(k == pieces ? p2 : CatmullRom(p0, p1, p2, p3, u));
        }
    }
}

Vector3 TweenPath::PointAt(float fraction) const {
    if (corners_.empty()) return vec3::zero;
    const float length = Length();
    if (corners_.size() == 1 || length <= 0) return corners_.back();
    const float d = fraction * length;
    // The piece that holds `d`; an overshoot extrapolates along the first or last piece.
    size_t i =
        static_cast<size_t>(std::upper_bound(distances_.begin(), distances_.end(), d) - distances_.begin());
    i = std::clamp<size_t>(i, 1, corners_.size() - 1);
    // Only an overshoot before the start can land on a zero-length piece (a repeated first point).
    while (i + 1 < corners_.size() && distances_[i] - distances_[i - 1] <= 0) ++i;
    const float piece = distances_[i] - distances_[i - 1];
    if (piece <= 0) return corners_[i];
    const float u = (d - distances_[i - 1]) / piece;
    return corners_[i - 1] + (corners_[i] - corners_[i - 1]) * u;
}

}  // namespace engine
