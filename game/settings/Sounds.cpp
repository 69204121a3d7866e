#include "game/settings/Sounds.h"

#include <map>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

namespace {

// The lookups of one scene. A scene has no handle of its own, so the cache also holds one of the
// scene's objects: a cache whose object is gone belongs to a scene that was unloaded, even if a new
// one now sits at the same address.
struct Cache {
    const engine::Scene* scene = nullptr;
    engine::Ref<engine::GameObject> anchor;
    engine::Ref<engine::GameObject> root;  // the "Audio" object, absent if the scene has none
    std::map<std::string, engine::Ref<engine::AudioSource>, std::less<>> sources;
    std::set<std::string, std::less<>> missing;
};

Cache& CacheFor(engine::Scene& scene) {
    static Cache cache;
    if (cache.scene == &scene && cache.anchor) return cache;
    cache = Cache{};
    cache.scene = &scene;
    if (engine::GameObject* root = scene.Find(Sounds::kAudioObject)) cache.root = root;
    if (cache.root)
        cache.anchor = cache.root;
    else if (!scene.roots().empty())
        cache.anchor = scene.roots().front();
    return cache;
}

engine::AudioSource* Search(const engine::GameObject& object, std::string_view name) {
    for (engine::Transform* child : object.transform().children()) {
        engine::GameObject& found = child->gameObject();
        if (found.name == name)
            if (auto* source = found.GetComponent<engine::AudioSource>()) return source;
        if (engine::AudioSource* deeper = Search(found, name)) return deeper;
    }
    return nullptr;
}

engine::AudioSource* Find(std::string_view name) {
    Cache& cache = CacheFor(engine::Engine::Current().scene());
    if (auto known = cache.sources.find(name); known != cache.sources.end()) {
        if (known->second) return known->second.get();
        cache.sources.erase(known);  // destroyed since: look again
    }
    if (cache.missing.contains(name)) return nullptr;
    engine::AudioSource* source = cache.root ? Search(*cache.root, name) : nullptr;
    if (!source) {
        cache.missing.emplace(name);
        engine::Log::Warning("Sounds: no sound source \"" + std::string(name) + "\" under \"" +
                             Sounds::kAudioObject + "\"");
        return nullptr;
    }
    cache.sources.emplace(std::string(name), source);
    return source;
}

}  // namespace

void Sounds::Play(std::string_view name) {
    if (!engine::Engine::HasCurrent()) return;
    try {
        if (engine::AudioSource* source = Find(name)) source->Play();
    } catch (...) {
        // A sound that fails is no reason to stop the hit or purchase that asked for it.
    }
}

}  // namespace game
