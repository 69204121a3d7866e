#pragma once
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Reflect.h"
#include "game/framework/BaseFuncManager.h"

namespace game {

// The level service: the stored level number and the level hooks. This game has one level: the
// number is stored as 1 when the service is first started, so every run begins at level 1, and the
// hooks do nothing. The scene values are kept for level loading; nothing reads them yet.
class LevelManager : public BaseFuncManager {
  public:
    std::vector<engine::Ref<engine::GameObject>> levels;
    engine::Ref<engine::Transform> levelParent;
    static bool gotLevel;
    engine::Ref<engine::GameObject> currentLevel;
    engine::Ref<engine::GameObject> lastLevel;
    float showTime = 4;
    float hideTime = 2;
    static bool loading;

    // The stored "leveNo", 1 when absent.
    static int leveNo();
    static void leveNo(int value);

    void OnStart() override;

    void LoadLevel() {}
    static void LevelCompleted() {}
    static void LevelFailed() {}
    // Waits `delaySeconds` of game time, then ends; `trans` is not used. Start it on a behaviour.
    static engine::Task DelayToInvoke(engine::Transform* trans, float delaySeconds);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("levels", &LevelManager::levels);
        t.Field("levelParent", &LevelManager::levelParent);
        t.Field("currentLevel", &LevelManager::currentLevel);
        t.Field("lastLevel", &LevelManager::lastLevel);
        t.Field("showTime", &LevelManager::showTime);
        t.Field("hideTime", &LevelManager::hideTime);
        t.Method("LoadLevel", &LevelManager::LoadLevel);
    }
};

}  // namespace game
