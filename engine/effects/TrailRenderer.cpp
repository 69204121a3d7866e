/*
 * Keeps a time-ordered list of positions that grows at the back as the object moves and shrinks
 * from the front as points expire.
 */
#include "engine/effects/TrailRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/effects/EffectsSystem.h"

namespace engine {

void TrailRenderer::Sample(double now) {
    // The oldest points come first, so the scan can stop at the first one still young enough.
    auto expired = points_.begin();
    while (expired != points_.end() && now - expired->time >= time) ++expired;
    points_.erase(points_.begin(), expired);
    if (!emitting || time <= 0) return;
    const Vector3 here = transform().position();
    if (points_.empty() || glm::length(here - points_.back().position) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::OnEnable() {
    scene().engine().Get<EffectsSystem>().Add(*this);
}

void TrailRenderer::OnDisable() {
    Clear();
    if (auto* effects = scene().engine().Find<EffectsSystem>()) effects->Remove(*this);
}

RA_COMPONENT(TrailRenderer);

}  // namespace engine
