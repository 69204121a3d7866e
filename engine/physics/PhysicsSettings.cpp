/*
 * Turns the scene's listed pairs of layer names into ignored pairs in the physics world, once,
 * when the component is created.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

RA_COMPONENT(PhysicsSettings);

void PhysicsSettings::OnCreate() {
    const Layers& layers = scene().layers();
    PhysicsWorld& world = scene().engine().Get<PhysicsWorld>();
    for (const LayerPair& pair : ignoredLayerPairs) {
        const int a = layers.NameToLayer(pair.a);
        const int b = layers.NameToLayer(pair.b);
        // A negative index marks an unknown name. If both are unknown, the warning names only the
        // first.
        if (a < 0 || b < 0) {
            Log::Warning("PhysicsSettings on " + gameObject().Path() + ": no layer named \"" +
                         (a < 0 ? pair.a : pair.b) + "\"; the pair is not ignored");
            continue;
        }
        // Nothing here turns a pair back on, so pairs ignored earlier stay ignored.
        world.IgnoreLayerCollision(a, b, true);
    }
}

}  // namespace engine
