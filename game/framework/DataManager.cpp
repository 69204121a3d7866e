/*
 * Keeps small values in the engine's preferences and one shared game record in memory. Scoped
 * reads and writes build their name through SceneKey from the active scene, so the same key
 * reaches another entry after a scene change, while the common pair passes its key unchanged. The
 * once-flags rest on the same scoped ints.
 */
#include "game/framework/DataManager.h"

#include <map>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/NameCode.h"
#include "game/framework/StoredValue.h"

namespace game {

namespace {
engine::Prefs& Store() {
    return engine::Engine::Current().prefs();
}

// A once-flag as stored: −1 when absent; none when it holds what is no flag, which is said and
// left as it is.
std::optional<int> OnceFlag(std::string_view key) {
    const std::string& scoped = DataManager::SceneKey(key);
    const StoredValue::Read<int> read = StoredValue::AsInt(Store(), scoped);
    // DoOnce needs three outcomes kept apart: −1 may be marked, another int is an answer, and none
    // must not be overwritten.
    if (read.problem.empty()) return read.value.value_or(-1);
    StoredValue::SayNotUsable(scoped, read.shown, read.problem, "it counts as not yet done, and stays");
    return std::nullopt;
}
}  // namespace

GameData DataManager::gameData;

void DataManager::OnCreate() {
    UpdateData();
}

const std::string& DataManager::SceneKey(std::string_view key) {
    struct Cache {
        std::string scene;
        std::map<std::string, std::string, std::less<>> keys;  // nodes stay put: references stay valid
    };
    static Cache cache;
    const std::string& scene = engine::Engine::Current().scene().name();
    // A scene change empties the cache and ends the references handed out before, so use a result
    // at once instead of keeping it. In scene "Shop" the key "Coin" gives "ShopCoin".
    if (scene != cache.scene) {
        cache.scene = scene;
        cache.keys.clear();
    }
    auto it = cache.keys.find(key);
    if (it == cache.keys.end()) it = cache.keys.emplace(std::string(key), scene + std::string(key)).first;
    return it->second;
}

int DataManager::GetKey(std::string_view key) {
    return StoredValue::AsInt(Store(), SceneKey(key)).value.value_or(-1);
}
void DataManager::SetKey(std::string_view key, int value) {
    Store().SetInt(SceneKey(key), value);
}
float DataManager::GetFloatKey(std::string_view key) {
    return Store().GetFloat(SceneKey(key), 0.0f);
}
void DataManager::SetFloatKey(std::string_view key, float value) {
    Store().SetFloat(SceneKey(key), value);
}
int DataManager::GetCommonKey(std::string_view key) {
    return Store().GetInt(key, -1);
}
void DataManager::SetCommonKey(std::string_view key, int value) {
    Store().SetInt(key, value);
}

void DataManager::DoOnce(std::string_view key, const std::function<void(bool)>& action) {
    const std::optional<int> flag = OnceFlag(key);
    // An empty optional is not equal to −1, so an unusable value is left unmarked. The mark is
    // written before the action, so a nested call with the same key already finds 1.
    if (flag == -1) SetKey(key, 1);
    action(!flag || *flag == -1 || *flag == 1);
}

void DataManager::DoOnce(std::string_view key, const std::function<void()>& action) {
    const std::optional<int> flag = OnceFlag(key);
    if (flag && *flag != -1) return;
    engine::Log::Info("DoOnce" + std::string(key));
    // Past the return above, a flag that is present can only be −1. An unusable value stays, so
    // the action runs again at the next call.
    if (flag) SetKey(key, 1);
    action();
}

GameData& DataManager::UpdateData(const GameData* data) {
    // Null resets the shared record to the defaults and writes nothing to the store.
    if (!data) {
        GameDataInit();
        return gameData;
    }
    Store().SetString(NameCode::PreData, data->ToJson());
    gameData = *data;
    return gameData;
}

void DataManager::GameDataInit() {
    GameData fresh;
    fresh.player.Speed = Decimal(4);
    fresh.player.TurnSpeed = Decimal::Parse("1.5");
    fresh.player.Money = Decimal(80);
    gameData = fresh;
}

RA_COMPONENT(DataManager);

}  // namespace game
