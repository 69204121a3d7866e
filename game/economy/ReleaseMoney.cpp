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
// another: each hit keeps its own "+N", so a burst reads as a burst. A text faded this far no longer
// holds its row; with the 1 s out-quad fade that is about 0.4 s after it appeared.
constexpr float kCoverableAlpha = 0.35f;
constexpr int kRows = 4;
// A row a little taller than the font, as older texts drift up into the row above.
constexpr float kRowEm = 1.15f;
// Two texts clash when they start closer than a row up or down and this many font sizes across
// (about a short amount's width); columns stand this far apart.
constexpr float kClashWidthEm = 2.5f;

struct Rows {
    const engine::GameObject& self;
    float line;
    float width;

    bool Clash(const engine::Transform& other, const engine::Vector3& spot) const {
        const engine::Vector3 at = other.position();
        return std::abs(at.x - spot.x) < width && std::abs(at.y - spot.y) < line;
    }
    // The shown text at `spot` still clear enough to hold its row, or nullptr.
    const engine::Transform* Holder(const engine::Vector3& spot) const {
        for (const engine::Transform* other : self.transform().parent()->children()) {
            if (&other->gameObject() == &self || !other->gameObject().activeSelf()) continue;
            const engine::Text* shown = other->gameObject().GetComponentInChildren<engine::Text>();
            if (shown && shown->color.a > kCoverableAlpha && Clash(*other, spot)) return other;
        }
        return nullptr;
    }
    // The hit's spot, else a row above the text holding it, aligned on it, up to kRows rows; a full
    // column opens another beside it, right then left; with all three full, the hit's spot.
    engine::Vector3 Spot(const engine::Vector3& hit) const {
        for (const float side : {0.0f, 1.0f, -1.0f}) {
            const engine::Vector3 foot = hit + engine::Vector3(side * width, 0, 0);
            engine::Vector3 spot = foot;
            for (int row = 0; row < kRows; ++row) {
                const engine::Transform* holder = Holder(spot);
                if (!holder) return spot;
                spot = holder->position() + engine::Vector3(0, line, 0);
                // Hits a little higher join the column too; it stays a column's height over this hit.
                if (spot.y > foot.y + (kRows - 0.5f) * line) break;
            }
        }
        return hit;
    }
    // Faint texts under the new one end their fade now, so they do not smear it. Clear ones are
    // left alone: a text is never cut short before it has been read.
    void Clear(const engine::Vector3& spot) const {
        for (const engine::Transform* other : self.transform().parent()->children()) {
            if (&other->gameObject() == &self || !other->gameObject().activeSelf() || !Clash(*other, spot))
                continue;
            const engine::Text* shown = other->gameObject().GetComponentInChildren<engine::Text>();
            if (!shown || shown->color.a > kCoverableAlpha) continue;
            engine::KillTweens(*other, true);
            engine::KillTweens(*shown, true);
        }
    }
};

}  // namespace

engine::GameObject& LPoolManager::ReleaseMoney(const Decimal& money, const engine::Vector3& worldPos) {
    const Decimal scaled = money * Decimal::FromFloat(UIManager::GetPanel<UpgradePanel>().MoneyRatio);
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw engine::MissingReferenceError("no main camera for the money text");
    const engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);

    engine::GameObject& object = Release(NameCode::PoolAddMoneyText, screen);
    engine::Text* text = object.GetComponentInChildren<engine::Text>();
    if (!text) throw engine::MissingReferenceError("the money text template has no text");
    const float em = static_cast<float>(text->fontSize) * object.transform().lossyScale().y;
    const Rows rows{object, kRowEm * em, kClashWidthEm * em};
    const engine::Vector3 spot = rows.Spot(screen);
    rows.Clear(spot);
    object.transform().SetPosition(spot);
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
