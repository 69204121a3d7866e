// The floating "+" text of a paid hit: LPoolManager::ReleaseMoney.
#include "engine/camera/Camera.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "game/economy/MagicTools.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"

namespace game {

engine::GameObject& LPoolManager::ReleaseMoney(const Decimal& money, const engine::Vector3& worldPos) {
    // MoneyRatio is read from the shop panel at the moment of the hit, so an earnings upgrade
    // changes the next text and leaves those already floating alone. With a ratio of 1.2, a hit
    // worth 1500 becomes 1800 and is shown as "+1.8K".
    const Decimal scaled = money * Decimal::FromFloat(UIManager::GetPanel<UpgradePanel>().MoneyRatio);
    engine::Camera* camera = engine::Camera::Main();
    // Checked before Release, so a missing camera fails without taking an object from the pool.
    if (!camera) throw engine::MissingReferenceError("no main camera for the money text");
    const engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);

    engine::GameObject& object = Release(NameCode::PoolAddMoneyText, screen);
    engine::Text* text = object.GetComponentInChildren<engine::Text>();
    if (!text) throw engine::MissingReferenceError("the money text template has no text");
    // The fade below ends at alpha 0 and the object is reused, so without this reset a reused text
    // would start out invisible.
    text->color.a = 1;
    text->text = "+" + MagicTools::ConvertToKMGString(scaled.ToFloat(), 2);

    engine::Ref<engine::GameObject> target = &object;
    engine::Ref<engine::Text> label = text;
    engine::Transform& transform = object.transform();
    engine::TweenMove(transform, transform.position() + engine::Vector3(-10, 10, 0), 1.0f);
    engine::TweenTo<float>([label] { return label->color.a; }, [label](float a) { label->color.a = a; }, 0.0f,
                           1.0f)
        .SetTarget(*text)
        .OnComplete([target] {
            // The move and the fade both last one second, so the object is hidden just as it
            // stops. The handle is tested because the object may be gone by then.
            if (target) target->SetActive(false);
        });
    return object;
}

}  // namespace game
