#pragma once
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace game {

// Two commands on a skinned mesh's blend shapes: Test logs the weights of shapes 0 and 1, Happy
// takes shape 0 from 0 to 100 in 1.5 s. With --dev, key T runs Test and key B runs Happy.
class ContextMemuDemo : public BaseBehaviour {
  public:
    static constexpr float kHappySeconds = 1.5f;

    engine::Ref<engine::SkinnedMeshRenderer> skinnedMesh;

    void OnFrame() override;
    void Test();
    void Happy();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("skinnedMesh", &ContextMemuDemo::skinnedMesh);
        t.Method("Test", &ContextMemuDemo::Test);
        t.Method("Happy", &ContextMemuDemo::Happy);
    }
};

}  // namespace game
