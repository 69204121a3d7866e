#include "game/economy/CoinManager.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "game/economy/MagicTools.h"
#include "game/economy/SavedValues.h"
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
    using namespace SavedValues;
    const std::string floatKey = DataManager::SceneKey(NameCode::PreTotalMoney);
    const std::string exactKey = DataManager::SceneKey(kExactKey);
    const float stored = Store().GetFloat(floatKey, 0.0f);
    const std::string floatProblem = Problem(Kind::Balance, stored);
    const std::string text = Store().GetString(exactKey, "");
    const std::optional<double> exact = ParseExactBalance(text);
    if (!text.empty() && !exact)
        engine::Log::Warning("saved value " + exactKey + " = '" + text +
                             "' is not usable (not a finite balance of 0 or more); using " +
                             (floatProblem.empty() ? floatKey : std::string("0")));
    if (!floatProblem.empty())
        engine::Log::Warning("saved value " + floatKey + " = " + Show(stored) + " is not usable (" +
                             floatProblem + "); using " +
                             (exact ? exactKey + " = " + text : std::string("0")));
    // The exact text wins unless the float was changed without it (an older save, a hand edit); a
    // damaged float leaves the text as the only balance there is.
    if (exact && (!floatProblem.empty() || static_cast<float>(*exact) == stored)) return *exact;
    return floatProblem.empty() ? stored : 0.0;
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
