/*
 * Gathers the services at and below one object into a list and a lookup by type name, which
 * GetManager reads through the static instance, so OnCreate must run before any lookup.
 */
#include "game/framework/FuncManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/NameCode.h"

namespace game {

engine::Ref<FuncManager> FuncManager::instance;

void FuncManager::OnCreate() {
    instance = this;
    managers.clear();
    for (BaseFuncManager* service : gameObject().GetComponentsInChildren<BaseFuncManager>(true))
        managers.emplace_back(service);
    managerDict.clear();
    for (const auto& service : managers) {
        // GetManager searches with the ShortTypeName of T, so a service is found only when
        // TypeName() gives the same text; asking for its base class finds nothing.
        const std::string& name = service->TypeName();
        // A second service of one type ends the build here; the ones after it stay unregistered.
        if (managerDict.contains(name))
            throw engine::DuplicateKeyError("the registry already has a service " + name);
        managerDict.emplace(name, service);
    }
}

void FuncManager::ResetLevel() {
    engine::Engine::Current().prefs().SetInt(NameCode::PreleveNo, 1);
}

RA_COMPONENT(FuncManager);

}  // namespace game
