#pragma once
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// A message card over a world object: it sits at `uiPos`, faces the way the main camera looks and
// scales with the inverse square of the distance from this object to `target` (0 beyond `maxDis`).
class MsgTips : public BaseBehaviour {
  public:
    engine::Ref<engine::Transform> UI;
    engine::Ref<engine::Transform> uiPos;
    float maxScale = 0.05f;
    float k = 0.2f;
    float maxDis = 3;

    void OnEnable() override;
    void OnLateFrame() override;
    void ShowMsgTips();
    void SetScale();
    // The card's scale at distance `dis`.
    float Calculate(float dis) const;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("UI", &MsgTips::UI);
        t.Field("uiPos", &MsgTips::uiPos);
        t.Field("maxScale", &MsgTips::maxScale);
        t.Field("k", &MsgTips::k);
        t.Field("maxDis", &MsgTips::maxDis);
        t.Field("target", &MsgTips::target);
        t.Method("ShowMsgTips", &MsgTips::ShowMsgTips);
        t.Method("SetScale", &MsgTips::SetScale);
    }

  private:
    engine::Ref<engine::Transform> target;
};

}  // namespace game
