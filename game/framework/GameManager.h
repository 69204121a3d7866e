#pragma once
#include <string>

#include "engine/scene/Reflect.h"
#include "game/framework/SingletonManager.h"
#include "game/framework/WeaponType.h"

namespace game {

// Two game-wide settings: the player's current weapon (for this run only) and the workers' attack
// interval (a scene value).
class GameManager : public SingletonManager<GameManager> {
  public:
    static WeaponType weapon;
    float IntervalTime = 0;
    int ButtonName = 0;
    std::string WeaponName;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("IntervalTime", &GameManager::IntervalTime);
        t.Field("ButtonName", &GameManager::ButtonName);
        t.Field("WeaponName", &GameManager::WeaponName);
    }
};

}  // namespace game
