#pragma once
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// Developer aid (with --dev only): switches the log on or off by `logEnabled` when first started,
// and key D erases every key of the preferences store (all saved progress).
class DebugManager : public BaseBehaviour {
  public:
    bool logEnabled = true;

    void OnStart() override;
    void OnFrame() override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("logEnabled", &DebugManager::logEnabled);
    }
};

}  // namespace game
