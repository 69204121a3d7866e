#include "game/economy/CoinManager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "game/economy/MagicTools.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "game/framework/DataManager.h"
#include "game/framework/NameCode.h"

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

RA_COMPONENT(CoinManager);

}  // namespace game
