/*
 * Show reaches the registered toast through the static instance, and Put restarts its text at full
 * opacity with a delayed fade.
 */
#include "game/presentation/DevToast.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"

namespace game {

void DevToast::OnCreate() {
    SingletonManager::OnCreate();
    // A rejected newcomer stops here, before it touches its label.
    if (!IsRegistered() || !label) return;
    label->color.a = 0;
    if (!scene().engine().developerMode()) label->gameObject().SetActive(false);
}

void DevToast::Show(std::string_view what) {
    if (instance && instance->scene().engine().developerMode()) instance->Put(what);
}

void DevToast::Put(std::string_view what) {
    if (!label) return;
    engine::Text& text = *label;
    // The fade is targeted at the text, so this ends the previous one, which would otherwise keep
    // lowering the new message's alpha.
    engine::KillTweens(text);
    text.text.assign(what);
    text.color.a = 1;
    engine::Ref<engine::Text> faded = &text;
    engine::TweenTo<float>([faded] { return faded ? faded->color.a : 0.0f; },
                           [faded](float a) {
                               if (faded) faded->color.a = a;
                           },
                           0.0f, fadeSeconds)
        .SetDelay(holdSeconds)
        .SetUnscaled()
        .SetTarget(text);
}

RA_COMPONENT(DevToast);

}  // namespace game
