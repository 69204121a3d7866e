/*
 * Keeps the level number only in the engine's preferences, with no copy in memory, so each read
 * and write goes straight to the store. Starting the service overwrites whatever number an earlier
 * run left there.
 */
#include "game/framework/LevelManager.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/NameCode.h"

namespace game {

bool LevelManager::gotLevel = false;
bool LevelManager::loading = false;

int LevelManager::leveNo() {
    return engine::Engine::Current().prefs().GetInt(NameCode::PreleveNo, 1);
}

void LevelManager::leveNo(int value) {
    engine::Engine::Current().prefs().SetInt(NameCode::PreleveNo, value);
}

void LevelManager::OnStart() {
    leveNo(1);
}

engine::Task LevelManager::DelayToInvoke(engine::Transform* /*trans*/, float delaySeconds) {
    co_await engine::WaitForSeconds{delaySeconds};
}

RA_COMPONENT(LevelManager);

}  // namespace game
