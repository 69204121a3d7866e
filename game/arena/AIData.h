#pragma once
#include <string>

#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// Tag on every worker template: the weapon-bar key of the weapon this worker shows.
class AIData : public BaseBehaviour {
  public:
    std::string AIKey;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("AIKey", &AIData::AIKey);
    }
};

}  // namespace game
