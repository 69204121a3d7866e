#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "game/framework/EventCenter.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

// A cursor image on the canvas of the object named "ScreenUIManager" that follows the pointer and
// pops on every tap. Taps reach it through the event bus ("OnClickScreen"), which it raises itself.
// It deactivates itself at creation: something in the scene activates it when it is wanted.
class UIFollowMouse : public engine::Behaviour {
  public:
    static constexpr float kPopSeconds = 0.05f;
    static constexpr const char* kCanvasObject = "ScreenUIManager";

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

    void FollowMouseMove();
    void OnClick();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("offest", &UIFollowMouse::offest);
        t.Field("isEnable", &UIFollowMouse::isEnable);
        t.Method("FollowMouseMove", &UIFollowMouse::FollowMouseMove);
        t.Method("OnClick", &UIFollowMouse::OnClick);
    }

  private:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vector2 pos{0, 0};
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::RectTransform> canvasRectTransform;
    engine::Vector3 startScale{1, 1, 1};
    engine::Vector3 offest{0, 0, 0};
    bool isEnable = false;

    EventCenter::EventAction onClick_ = EventCenter::MakeAction([this] { OnClick(); });
};

}  // namespace game
