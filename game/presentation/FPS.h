#pragma once
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace engine {
class Text;
}

namespace game {

// The frame-rate text of the HUD (with --dev only; otherwise its object is hidden at creation):
// the rate over the last `updateTimeT` seconds of real time, refreshed that often.
class FPS : public BaseBehaviour {
  public:
    engine::Ref<engine::Text> fpsText;
    bool isShowFPS = true;
    float updateTimeT = 0.5f;

    void OnCreate() override;
    void OnFrame() override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("fpsText", &FPS::fpsText);
        t.Field("isShowFPS", &FPS::isShowFPS);
        t.Field("updateTimeT", &FPS::updateTimeT);
    }

  private:
    int framesCount = 0;
    float accumTime = 0;
    float leftTime = 0;
};

}  // namespace game
