#include "game/economy/CoinManager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CoinTweenPanel.h"
#include "game/economy/MagicTools.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "game/framework/DataManager.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"
#include "game/presentation/TransformTools.h"
#include "game/settings/VibratorManager.h"

namespace game {

double CoinManager::coin = 0;

namespace {
engine::Prefs& Store() {
    return engine::Engine::Current().prefs();
}
}  // namespace

double CoinManager::LoadBalance() {
    const float stored = DataManager::GetFloatKey(NameCode::PreTotalMoney);
    const std::string exact = Store().GetString(DataManager::SceneKey(kExactKey), "");
    double value = 0;
    const char* end = exact.data() + exact.size();
    auto [ptr, ec] = std::from_chars(exact.data(), end, value);
    // The exact text wins unless the float was changed without it (an older save, a hand edit).
    if (!exact.empty() && ec == std::errc() && ptr == end && std::isfinite(value) &&
        static_cast<float>(value) == stored)
        return value;
    return stored;
}

void CoinManager::OnCreate() {
    SingletonManager::OnCreate();
    if (!IsRegistered()) return;
    coin = LoadBalance();
    // Arriving coins pay their shares; a scene without a coin panel has none to hear.
    if (coinTweenPanel) {
        engine::Ref<CoinManager> self = this;
        coinTweenPanel->onReceivedCoin.AddListener([self](int32_t share) {
            if (self) self->UpdateMoney(static_cast<float>(share));
        });
    }
}

void CoinManager::OnStart() {
    ShowBalance();
    startScale_MoneyIcon = coinImage->localScale();
}

void CoinManager::ShowBalance() {
    coinCountText->text = MagicTools::ConvertToKMGString(static_cast<float>(coin), 2);
}

void CoinManager::UpdateMoney(float value) {
    if (value > 0) value = value * UIManager::GetPanel<UpgradePanel>().MoneyRatio;
    coin += value;
    ShowBalance();
    DataManager::SetFloatKey(NameCode::PreTotalMoney, static_cast<float>(coin));
    char text[32];
    auto [ptr, ec] = std::to_chars(text, text + sizeof text, coin);
    Store().SetString(DataManager::SceneKey(kExactKey),
                      std::string_view(text, static_cast<size_t>(ptr - text)));
    UIManager::GetPanel<UpgradePanel>().UpadteUpgradePanel();
}

void CoinManager::MoneyIconChangeScale() {
    engine::Transform& icon = *coinImage;
    if (engine::IsTweening(icon)) return;
    engine::Ref<engine::Transform> target = &icon;
    const engine::Vector3 rest = startScale_MoneyIcon;
    engine::TweenScale(icon, rest + engine::Vector3(0.3f, 0.4f, 0.3f), 0.15f)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([target, rest] {
            if (target) engine::TweenScale(*target, rest, 0.1f).SetEase(engine::Ease::OutSine);
        });
}

engine::GameObject& CoinManager::PlaceMoneyIcon(const engine::Vector2& u) {
    engine::GameObject& icon = LPoolManager::Release(NameCode::PoolUIMoney);
    icon.transform().SetParent(&UIManager::instance->transform(), true);
    icon.layer = NameCode::LayerUI;
    auto* rect = icon.GetComponent<engine::RectTransform>();
    if (!rect) throw engine::MissingReferenceError("the UIMoney template has no rect");
    rect->SetAnchoredPosition3D({u.x, u.y, 0});
    return icon;
}

engine::Task CoinManager::PickMoney(engine::GameObject& pos, int count, bool hide, int price) {
    const engine::Vector2 u = TransformTools::WorldPosToUgui(pos.transform().position());
    if (hide) pos.transform().SetLocalScale({0, 0, 0});
    engine::Ref<CoinManager> self = this;
    for (int i = 0; i < count; ++i) {
        engine::Ref<engine::GameObject> icon = &PlaceMoneyIcon(u);
        const engine::Vector3 end = coinImage->position();
        co_await engine::WaitForSeconds{0.15f};
        if (icon) {
            engine::TweenMove(icon->transform(), end, 0.4f).OnComplete([self, icon, price] {
                // The ledger gone with its scene pays nothing.
                if (!self) return;
                self->MoneyIconChangeScale();
                self->UpdateMoney(static_cast<float>(price));
                if (icon) icon->SetActive(false);
            });
        }
        co_await engine::WaitForSeconds{0.02f};
    }
    VibratorManager::Trigger(0);
}

engine::Task CoinManager::PickMoreMoney(engine::GameObject& centerPos, int moneyCount, int price) {
    coinList.clear();
    const engine::Vector2 u = TransformTools::WorldPosToUgui(centerPos.transform().position());
    engine::Random& random = scene().engine().random();
    for (int j = 0; j < moneyCount; ++j) {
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
                if (!self) return;
                if (icon) icon->gameObject().SetActive(false);
                self->MoneyIconChangeScale();
                self->UpdateMoney(static_cast<float>(price));
            });
        }
        co_await engine::WaitForSeconds{0.05f};
    }
}

void CoinManager::ShowCoins(float value, CoinAction completedCallback) {
    coinTweenPanel->ShowCoins(coinStartPos->position(), *coinImage, value, 1, std::move(completedCallback),
                              1.0f);
}

void CoinManager::ShowSingleCoin(CoinAction completedCallback) {
    coinTweenPanel->ShowSingleCoin(coinStartPos->position(), *coinImage, 1, 0, 2.0f,
                                   std::move(completedCallback), 1.0f);
}

void CoinManager::ShowCoinsFrom(const engine::Transform& source, float value, CoinAction completedCallback) {
    auto* start = coinStartPos->GetComponent<engine::RectTransform>();
    if (!start) throw engine::MissingReferenceError("coinStartPos has no rect to place");
    start->SetAnchoredPosition(TransformTools::WorldPosToUgui(source.position()));
    ShowCoins(value, std::move(completedCallback));
}

RA_COMPONENT(CoinManager);

}  // namespace game
