/*
 * Holds the coin balance, loads and stores it, and flies coin icons to the counter. After
 * LoadBalance, changes made here go through UpdateMoney, which scales gains, redraws the counter
 * and stores the balance in two forms. PickMoney and PickMoreMoney pay as each icon lands, so an
 * icon that does not arrive pays nothing. The ShowCoins methods leave the flight to the coin
 * panel, whose onReceivedCoin event leads back to UpdateMoney.
 */
#include "game/economy/CoinManager.h"

#include <optional>
#include <string>

#include "engine/core/Compat.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quote.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CoinTweenPanel.h"
#include "game/economy/MagicTools.h"
#include "game/economy/SavedValues.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "game/framework/DataManager.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"
#include "game/framework/StoredValue.h"
#include "game/presentation/TransformTools.h"
#include "game/settings/VibratorManager.h"

namespace game {

// Static, so price checks can read it without an instance. A double, because a float at 16777216
// would not grow by a payment of 1.
double CoinManager::coin = 0;

namespace {
engine::Prefs& Store() {
    return engine::Engine::Current().prefs();
}
}  // namespace

// Picks between the float and the exact text by comparing them as floats. Text 16777217 beside
// float 16777216 agrees, since the text rounds to that float, and the exact 16777217 is returned.
// Text 900 beside float 500 disagrees, so 500 wins.
double CoinManager::LoadBalance() {
    using namespace SavedValues;
    const std::string floatKey = DataManager::SceneKey(NameCode::PreTotalMoney);
    const std::string exactKey = DataManager::SceneKey(kExactKey);
    // A balance stored as an int (a hand edit) is read as its value.
    const StoredValue::Read<double> number = StoredValue::AsNumber(Store(), floatKey);
    const double stored = number.value.value_or(0.0);
    const std::string floatProblem = number.value ? Problem(Kind::Balance, stored) : number.problem;
    const StoredValue::Read<std::string> exactRead = StoredValue::AsText(Store(), exactKey);
    const std::string text = exactRead.value.value_or("");
    const std::optional<double> exact = ParseExactBalance(text);
    std::string textProblem = exactRead.problem;
    // Empty text is no problem, as a save may hold the float alone; only text that does not parse
    // is reported.
    if (textProblem.empty() && !text.empty() && !exact) textProblem = "not a finite balance of 0 or more";
    if (!textProblem.empty())
        StoredValue::SayNotUsable(exactKey, exactRead.shown, textProblem,
                                  "using " + (floatProblem.empty() ? floatKey : std::string("0")));
    if (!floatProblem.empty())
        StoredValue::SayNotUsable(
            floatKey, number.shown, floatProblem,
            "using " + (exact ? exactKey + " = " + engine::Quote(text) : std::string("0")));
    // The exact text wins unless the float was changed without it (an older save, a hand edit); a
    // damaged float leaves the text as the only balance there is.
    if (exact && (!floatProblem.empty() || static_cast<float>(*exact) == static_cast<float>(stored)))
        return *exact;
    return floatProblem.empty() ? stored : 0.0;
}

void CoinManager::OnCreate() {
    SingletonManager::OnCreate();
    // An instance that did not register stops here: it would reload the shared balance and add a
    // second listener, paying each share twice.
    if (!IsRegistered()) return;
    coin = LoadBalance();
    exactKey_ = DataManager::SceneKey(kExactKey);
    // Arriving coins pay their shares; a scene without a coin panel has none to hear.
    if (coinTweenPanel) {
        // The listener holds a Ref, not a bare this, so a share that arrives after this object is
        // gone is dropped.
        engine::Ref<CoinManager> self = this;
        coinTweenPanel->onReceivedCoin.AddListener([self](int32_t share) {
            if (self) self->UpdateMoney(static_cast<float>(share));
        });
    }
}

void CoinManager::OnStart() {
    ShowBalance();
    // The size each bounce starts from and returns to, so it must be taken before the first coin
    // lands.
    startScale_MoneyIcon = coinImage->localScale();
}

void CoinManager::ShowBalance() {
    coinCountText->text = MagicTools::ConvertToKMGString(static_cast<float>(coin), 2);
}

void CoinManager::UpdateMoney(float value) {
    // Callers pass gains without the ratio: at a MoneyRatio of 1.5, 10 adds 15, while -10 takes
    // exactly 10. Nothing here stops the balance at 0, so whoever spends must compare the price
    // first.
    if (value > 0) value = value * UIManager::GetPanel<UpgradePanel>().MoneyRatio;
    coin += value;
    ShowBalance();
    // Both forms are written from the same coin value. If only one were, LoadBalance would find
    // them in disagreement and drop the exact text.
    DataManager::SetFloatKey(NameCode::PreTotalMoney, static_cast<float>(coin));
    char text[32];
    auto [ptr, ec] = compat::to_chars(text, text + sizeof text, coin);
    // The length comes from the end that to_chars returns, so the buffer needs no terminator.
    Store().SetString(exactKey_, std::string_view(text, static_cast<size_t>(ptr - text)));
    UIManager::GetPanel<UpgradePanel>().UpadteUpgradePanel();
}

void CoinManager::MoneyIconChangeScale() {
    engine::Transform& icon = *coinImage;
    // One bounce takes 0.15 + 0.1 = 0.25 s, and coins can land faster than that. A landing during
    // a bounce adds none, so two tweens don't pull at the same scale.
    if (engine::IsTweening(icon)) return;
    engine::Ref<engine::Transform> target = &icon;
    const engine::Vector3 rest = startScale_MoneyIcon;
    engine::TweenScale(icon, rest + engine::Vector3(0.3f, 0.4f, 0.3f), 0.15f)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([target, rest] {
            if (target) engine::TweenScale(*target, rest, 0.1f).SetEase(engine::Ease::OutSine);
        });
}

// Takes the ledger as a Ref because it is called from tween callbacks, which may run after the
// manager is gone.
bool CoinManager::Arrived(const engine::Ref<CoinManager>& ledger, const engine::GameObject* icon) {
    // A pickup cut off by its scene going (the ledger or the icon gone, or the icon hidden before it
    // landed) pays nothing.
    return ledger && icon && icon->activeSelf();
}

engine::GameObject& CoinManager::PlaceMoneyIcon(const engine::Vector2& u) {
    engine::GameObject& icon = LPoolManager::Release(NameCode::PoolUIMoney);
    // An icon hidden mid-flight (its pickup cut off) and handed out again: the old flight ends here
    // and pays nothing.
    engine::KillTweens(icon.transform(), false);
    icon.transform().SetParent(&UIManager::instance->transform(), true);
    icon.layer = NameCode::LayerUI;
    auto* rect = icon.GetComponent<engine::RectTransform>();
    if (!rect) throw engine::MissingReferenceError("the UIMoney template has no rect");
    // Set after SetParent, because an anchored position counts from the parent.
    rect->SetAnchoredPosition3D({u.x, u.y, 0});
    return icon;
}

// Sends the icons one after another, each paying the full price: 5 icons at 10 pay 50 before the
// ratio. The source object is used only before the first wait, so it need not outlive that.
engine::Task CoinManager::PickMoney(engine::GameObject& pos, int count, bool hide, int price) {
    const engine::Vector2 u = TransformTools::WorldPosToUgui(pos.transform().position());
    if (hide) pos.transform().SetLocalScale({0, 0, 0});
    engine::Ref<CoinManager> self = this;
    for (int i = 0; i < count; ++i) {
        engine::Ref<engine::GameObject> icon = &PlaceMoneyIcon(u);
        // The target is read once per icon, before the wait, so a counter that moves later is not
        // followed.
        const engine::Vector3 end = coinImage->position();
        co_await engine::WaitForSeconds{0.15f};
        if (icon) {
            engine::TweenMove(icon->transform(), end, 0.4f).OnComplete([self, icon, price] {
                if (!Arrived(self, icon.get())) return;
                self->MoneyIconChangeScale();
                self->UpdateMoney(static_cast<float>(price));
                // Hiding the icon also closes its flight, since Arrived turns down an inactive
                // icon.
                icon->SetActive(false);
            });
        }
        co_await engine::WaitForSeconds{0.02f};
    }
    // Comes about 0.02 s after the last icon sets off, so before its 0.4 s flight ends; a count of
    // 0 gets here as well.
    VibratorManager::Trigger(0);
}

// Places the whole scatter of icons at once, then launches them 0.05 s apart. With 4 icons the
// last one leaves at 0.1 + 3 * 0.05 = 0.25 s and lands at about 0.55 s, and each pays the full
// price.
engine::Task CoinManager::PickMoreMoney(engine::GameObject& centerPos, int moneyCount, int price) {
    coinList.clear();
    const engine::Vector2 u = TransformTools::WorldPosToUgui(centerPos.transform().position());
    engine::Random& random = scene().engine().random();
    for (int j = 0; j < moneyCount; ++j) {
        // Rolled for the first icon too, which ignores it and stays at the centre. For a later
        // one, a roll of (-40, 75) around (300, 200) gives (260, 275).
        const int dx = random.Range(-100, 100);
        const int dy = random.Range(-100, 100);
        const engine::Vector2 at =
            j == 0 ? u : u + engine::Vector2(static_cast<float>(dx), static_cast<float>(dy));
        coinList.emplace_back(&PlaceMoneyIcon(at).transform());
    }
    co_await engine::WaitForSeconds{0.1f};
    engine::Ref<CoinManager> self = this;
    for (size_t j = 0; j < coinList.size(); ++j) {
        engine::Ref<engine::Transform> icon = coinList[j];
        if (icon) {
            engine::TweenMove(*icon, coinImage->position(), 0.3f).OnComplete([self, icon, price] {
                if (!Arrived(self, icon ? &icon->gameObject() : nullptr)) return;
                icon->gameObject().SetActive(false);
                self->MoneyIconChangeScale();
                self->UpdateMoney(static_cast<float>(price));
            });
        }
        co_await engine::WaitForSeconds{0.05f};
    }
}

// Pays nothing itself: the money comes through the listener added in OnCreate. The panel may be
// absent there, but this call needs it.
void CoinManager::ShowCoins(float value, CoinAction completedCallback) {
    coinTweenPanel->ShowCoins(coinStartPos->position(), *coinImage, value, 1, std::move(completedCallback),
                              1.0f);
}

void CoinManager::ShowSingleCoin(CoinAction completedCallback) {
    coinTweenPanel->ShowSingleCoin(coinStartPos->position(), *coinImage, 1, 0, 2.0f,
                                   std::move(completedCallback), 1.0f);
}

// Moves coinStartPos itself and leaves it there, so later ShowCoins and ShowSingleCoin calls also
// start from this spot until it is moved again.
void CoinManager::ShowCoinsFrom(const engine::Transform& source, float value, CoinAction completedCallback) {
    auto* start = coinStartPos->GetComponent<engine::RectTransform>();
    if (!start) throw engine::MissingReferenceError("coinStartPos has no rect to place");
    start->SetAnchoredPosition(TransformTools::WorldPosToUgui(source.position()));
    ShowCoins(value, std::move(completedCallback));
}

RA_COMPONENT(CoinManager);

}  // namespace game
