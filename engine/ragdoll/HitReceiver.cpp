/*
 * Turns a hit into a looser muscle pin and a capped impulse on the body, skipping either when its
 * component is absent.
 */
#include "engine/ragdoll/HitReceiver.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/Muscle.h"

namespace engine {

RA_COMPONENT(HitReceiver);

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void HitReceiver::OnCreate() {
    if (!muscle) muscle = GetComponent<Muscle>();
}

void HitReceiver::Hit(float unpin, Vector3 force, Vector3 point) {
    if (!std::isfinite(unpin) || !Finite(force) || !Finite(point)) {
        Log::Warning("HitReceiver.Hit on " + gameObject().Path() + ": ignored a value that is not a number");
        return;
    }
    if (Muscle* m = muscle.get()) {
        // The scale counts by size only, so the sign of unpin alone decides the direction.
        const float scale = std::isfinite(unpinScale) ? std::abs(unpinScale) : 0.0f;
        m->Unpin(unpin * scale);
    }
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) return;
    const float cap = std::isfinite(maxImpulse) ? std::abs(maxImpulse) : 0.0f;
    const float length = glm::length(force);
    // Keeps the direction: length 200 under a cap of 50 is multiplied by 0.25. A zero force never
    // gets here, so nothing divides by zero.
    if (length > cap) force *= cap / length;
    if (auto* box = GetComponent<BoxCollider>()) point = box->ClosestPoint(point);
    body->AddForceAtPosition(force, point, ForceMode::Impulse);
}

}  // namespace engine
