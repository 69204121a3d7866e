// The floating "+" text of a paid hit: LPoolManager::ReleaseMoney.
#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "game/economy/MagicTools.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"

namespace game {

namespace {

// Texts of hits that come fast at one place stack in a short column instead of drawing over one
// another: each hit keeps its own "+N", so a burst reads as a burst. A text faded this far may be
// covered; with the 1 s out-quad fade that is about 0.4 s after it appeared.
constexpr float kCoverableAlpha = 0.35f;
constexpr int kRows = 4;
// A row a little taller than the font, as older texts drift up into the row above.
constexpr float kRowEm = 1.15f;
// Two texts clash when their starts are closer than a line up or down and this many font sizes
// across (about a short amount's width).
constexpr float kClashWidthEm = 2.5f;

// The screen point, at or a whole number of lines above `hit`, where a new text covers the least of
// the texts still showing: the lowest free row, else the row whose text has faded most.
engine::Vector3 StackedSpot(const engine::GameObject& object, const engine::Text& text,
                            const engine::Vector3& hit) {
    const float em = static_cast<float>(text.fontSize) * object.transform().lossyScale().y;
    const float line = kRowEm * em;
    const float width = kClashWidthEm * em;
    engine::Vector3 best = hit;
    float bestCover = 2;
    for (int row = 0; row < kRows && bestCover > 0; ++row) {
        const engine::Vector3 spot = hit + engine::Vector3(0, row * line, 0);
        float cover = 0;
        for (const engine::Transform* sibling : object.transform().parent()->children()) {
            const engine::GameObject& other = sibling->gameObject();
            if (&other == &object || !other.activeSelf()) continue;
            const engine::Text* shown = other.GetComponentInChildren<engine::Text>();
            if (!shown || shown->color.a <= kCoverableAlpha) continue;
            const engine::Vector3 at = sibling->position();
            if (std::abs(at.x - spot.x) < width && std::abs(at.y - spot.y) < line)
                cover = std::max(cover, shown->color.a);
        }
        if (cover < bestCover) {
            best = spot;
            bestCover = cover;
        }
    }
    return best;
}

}  // namespace

engine::GameObject& LPoolManager::ReleaseMoney(const Decimal& money, const engine::Vector3& worldPos) {
    const Decimal scaled = money * Decimal::FromFloat(UIManager::GetPanel<UpgradePanel>().MoneyRatio);
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw engine::MissingReferenceError("no main camera for the money text");
    const engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);

    engine::GameObject& object = Release(NameCode::PoolAddMoneyText, screen);
    engine::Text* text = object.GetComponentInChildren<engine::Text>();
    if (!text) throw engine::MissingReferenceError("the money text template has no text");
    object.transform().SetPosition(StackedSpot(object, *text, screen));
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
            if (target) target->SetActive(false);
        });
    return object;
}

}  // namespace game
