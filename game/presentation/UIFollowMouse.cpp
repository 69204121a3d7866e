/*
 * Keeps an interface image under the pointer and pops its scale on a press. Each frame moves the
 * image and raises OnClickScreen when the primary button goes down; the listener added on enable
 * answers with OnClick, which runs the scale tween. OnStart caches the canvas, its rectangle and
 * the resting scale, which both the following and the pop rely on.
 */
#include "game/presentation/UIFollowMouse.h"

#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/EventCode.h"

namespace game {

namespace {
// The first active object of that name anywhere in the scene.
engine::GameObject* FindActive(engine::Scene& scene, const std::string& name) {
    engine::GameObject* found = nullptr;
    scene.ForEachObject([&](engine::GameObject& object) {
        // The walk does not stop at a hit, so the test of `found` is what keeps the first match.
        if (!found && object.name == name && object.activeInHierarchy()) found = &object;
    });
    return found;
}
}  // namespace

void UIFollowMouse::OnCreate() {
    gameObject().SetActive(false);
}

void UIFollowMouse::OnEnable() {
    // Without isEnable an activation is undone at once, before any listener is added.
    if (!isEnable) {
        gameObject().SetActive(false);
        return;
    }
    // The action is a member because OnDisable must hand the same one to RemoveListener.
    EventCenter::instance->AddEventListener(EventCode::OnClickScreen, onClick_);
}

void UIFollowMouse::OnStart() {
    rectTransform = GetComponent<engine::RectTransform>();
    engine::GameObject* holder = FindActive(scene(), kCanvasObject);
    if (!holder) throw engine::MissingReferenceError(std::string("no active object named ") + kCanvasObject);
    canvas = holder->GetComponent<engine::Canvas>();
    _camera = holder->GetComponent<engine::Camera>();
    // The holder must carry a Canvas, since it is dereferenced here.
    canvasRectTransform = &canvas->rectTransform();
    startScale = transform().localScale();
}

void UIFollowMouse::OnFrame() {
    if (isEnable) FollowMouseMove();
    // The press goes through the bus, so other listeners of the event hear it too. It is raised
    // whether or not isEnable is set.
    if (scene().engine().input().GetMouseButtonDown(0))
        EventCenter::instance->EventTrigger(EventCode::OnClickScreen);
}

void UIFollowMouse::FollowMouseMove() {
    if (canvas->rootCanvas().renderMode == engine::RenderMode::WorldSpace) {
        engine::Log::Info("请选择正确的相机模式!");
    } else if (const auto local =
                   canvasRectTransform->ScreenPointToLocalPoint(scene().engine().input().mousePosition())) {
        // Both screen modes: the canvas knows which camera, if any, sees it.
        pos = *local;
    }
    // When no new point was found, `pos` still holds the last one and the image stays put; before
    // the first one it is (0, 0).
    rectTransform->SetAnchoredPosition(pos);
}

void UIFollowMouse::OnClick() {
    engine::Transform& self = transform();
    // A press during a pop ends it and restores the resting scale, so the new pop starts from the
    // same size as any other.
    if (engine::IsTweening(self)) {
        engine::KillTweens(self);
        self.SetLocalScale(startScale);
    }
    engine::Transform* target = &self;
    const engine::Vector3 rest = startScale;
    // The way back starts only when the way out completes, 0.05 seconds each. With a resting scale
    // of 1 and an `offest` of 0.2 per axis, the image grows to 1.2 and returns to 1.
    engine::TweenScale(self, startScale + offest, kPopSeconds).OnComplete([target, rest] {
        engine::TweenScale(*target, rest, kPopSeconds);
    });
}

void UIFollowMouse::OnDisable() {
    // At unload the bus may already be gone; there is nothing left to hear from then.
    if (EventCenter::instance) EventCenter::instance->RemoveListener(EventCode::OnClickScreen, onClick_);
}

RA_COMPONENT(UIFollowMouse);

}  // namespace game
