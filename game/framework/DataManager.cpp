#include "game/framework/DataManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/NameCode.h"

namespace game {

namespace {
engine::Prefs& Store() {
    return engine::Engine::Current().prefs();
}
}  // namespace

GameData DataManager::gameData;

void DataManager::OnCreate() {
    UpdateData();
}

std::string DataManager::SceneKey(std::string_view key) {
    std::string scoped = engine::Engine::Current().scene().name();
    scoped.append(key);
    return scoped;
}

int DataManager::GetKey(std::string_view key) {
    return Store().GetInt(SceneKey(key), -1);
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
    if (GetKey(key) == -1) {
        SetKey(key, 1);
        action(true);
        return;
    }
    action(GetKey(key) == 1);
}

void DataManager::DoOnce(std::string_view key, const std::function<void()>& action) {
    if (GetKey(key) != -1) return;
    engine::Log::Info("DoOnce" + std::string(key));
    SetKey(key, 1);
    action();
}

GameData& DataManager::UpdateData(const GameData* data) {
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
