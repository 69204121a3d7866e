#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// Two layers, by name, that should not collide.
struct LayerPair {
    std::string a;
    std::string b;

    template <class S>
    static void Reflect(RecordBuilder<S>& t) {
        t.Field("a", &LayerPair::a);
        t.Field("b", &LayerPair::b);
    }
};

// The scene's layer collision matrix: the listed pairs are ignored when the component is created.
// A name the scene's layers do not know is logged and skipped.
class PhysicsSettings : public Behaviour {
  public:
    std::vector<LayerPair> ignoredLayerPairs;

    void OnCreate() override;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs);
    }
};

}  // namespace engine
