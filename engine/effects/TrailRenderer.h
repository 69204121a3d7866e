#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ceiling.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

struct TrailPoint {
    Vector3 position;  // world space
    double time = 0;   // scaled game time at which it was laid
};

// A ribbon behind a moving object. While `emitting`, the effects subsystem lays the object's world
// position down once per frame (in the Animate stage) whenever it has moved at least
// `minVertexDistance` from the last point; points older than `time` seconds fall off, emitting or
// not. Disabling the component clears it, so a pooled object does not streak from where it was.
class TrailRenderer : public Behaviour {
  public:
    // The longest a point may stay, for a scene file: a trail keeps up to a point a frame for that
    // long, and draws them all (the shipped trails keep theirs an eighth of a second).
    static constexpr float kMaxTime = 60;

    bool emitting = true;
    float time = 5;  // seconds a point stays
    float width = 1;
    float minVertexDistance = 0.1f;
    Color color;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Oldest first; throws std::out_of_range outside 0..positionCount()-1.
    Vector3 GetPosition(int index) const { return points_.at(static_cast<size_t>(index)).position; }
    const std::vector<TrailPoint>& points() const { return points_; }

    // Drops expired points and, while emitting, lays the current position (the effects subsystem
    // calls it every frame with the scaled game time).
    void Sample(double now);

    void OnEnable() override;
    void OnDisable() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("emitting", &TrailRenderer::emitting);
        t.Field("time", &TrailRenderer::time, Ceiling(kMaxTime, "seconds a point stays"));
        t.Field("width", &TrailRenderer::width);
        t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
        t.Field("color", &TrailRenderer::color);
        t.Method("Clear", &TrailRenderer::Clear);
    }

  private:
    std::vector<TrailPoint> points_;  // oldest first; a vector, so a steady trail allocates nothing
};

}  // namespace engine
