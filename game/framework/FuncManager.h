#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "game/framework/BaseFuncManager.h"

namespace game {

// The service registry: every service on its own object and all its descendants (inactive ones
// included), keyed by the plain name of its concrete type. Built once, at creation.
class FuncManager : public BaseBehaviour {
  public:
    std::vector<engine::Ref<BaseFuncManager>> managers;
    std::map<std::string, engine::Ref<BaseFuncManager>, std::less<>> managerDict;
    static engine::Ref<FuncManager> instance;

    void OnCreate() override;

    // The registered service whose concrete type is exactly T; throws MissingKeyError otherwise.
    template <class T>
    static T& GetManager() {
        FuncManager& registry = *instance;
        static const std::string name = engine::ShortTypeName(typeid(T));  // named once, not per call
        auto it = registry.managerDict.find(name);
        if (it == registry.managerDict.end() || !it->second)
            throw engine::MissingKeyError("no service " + name + " in the registry");
        return static_cast<T&>(*it->second);
    }

    // Stores 1 under the level key.
    void ResetLevel();
};

}  // namespace game
