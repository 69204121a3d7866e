/*
 * Builds one pool per configured template when the service is created and serves clones by
 * template name through static calls. OnCreate empties the shared table and InitPools refills it;
 * from then on each Release overload goes through Get and Find to the owner's pool, which prepares
 * the clone. Before the first creation the table is empty, so Release throws.
 */
#include "game/framework/LPoolManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Quote.h"
#include "engine/core/Scene.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace game {

std::map<std::string, LPoolManager::Entry, std::less<>> LPoolManager::dic;

void LPoolManager::OnCreate() {
    // The table is static and outlives a service. Entries left by an earlier one would make the
    // same template names fail as duplicates.
    dic.clear();
    InitPools();
}

void LPoolManager::InitPools() {
    engine::Scene& world = scene();
    // Either canvas may be null here; that matters only once a pool asks to live under it.
    engine::Canvas* worldCanvas = engine::Canvas::FindFirst(world, engine::RenderMode::WorldSpace);
    engine::Canvas* overlayCanvas = engine::Canvas::FindFirst(world, engine::RenderMode::ScreenSpaceOverlay);
    for (size_t i = 0; i < pools.size(); ++i) {
        Pool& pool = pools[i];
        const std::string& name = pool.Template()->name;
        if (dic.contains(name)) throw engine::DuplicateKeyError("two pools of the template " + name);
        // An index survives growth of the vector, but reordering or removing pools would lead
        // names to the wrong pool. The entry precedes the canvas checks, so a throw there leaves a
        // listed pool that was not filled.
        dic.emplace(name, Entry{this, i});

        engine::Transform* parent = &transform();
        if (pool.poolType == PoolType::UI) {
            if (!worldCanvas)
                throw engine::MissingReferenceError("no world-space canvas for the pool " + name);
            parent = &worldCanvas->transform();
        } else if (pool.poolType == PoolType::ScreenUI) {
            if (!overlayCanvas) throw engine::MissingReferenceError("no overlay canvas for the pool " + name);
            parent = &overlayCanvas->transform();
        }
        engine::GameObject& holder = world.CreateObject("Pool" + name);
        // The holder keeps its world placement: it stays at the origin with unit scale.
        holder.transform().SetParent(parent, true);
        pool.Initialize(&holder.transform());
    }
}

std::string LPoolManager::PooledObjectsProblem(const LPoolManager& manager) {
    // Each size is widened to 64 bits before multiplying. Sizes 30 and 10 with templates of 4 and
    // 2 objects count 120 + 20 = 140; a total equal to the ceiling still passes.
    std::uint64_t objects = 0;
    for (const Pool& pool : manager.pools)
        if (pool.size > 0 && pool.Template())
            objects += static_cast<std::uint64_t>(pool.size) * engine::CloneSize(*pool.Template());
    if (objects <= kMaxPooledObjects) return {};
    return "the pools would make " + engine::Grouped(objects) +
           " objects at start (each pool's size times its template's objects), above the ceiling of " +
           engine::Grouped(kMaxPooledObjects);
}

Pool* LPoolManager::Find(std::string_view key) {
    auto it = dic.find(key);
    // Names stay listed after their service is gone, so the owner is tested before its pools are
    // indexed.
    if (it == dic.end() || !it->second.owner) return nullptr;
    return &it->second.owner->pools[it->second.index];
}

Pool& LPoolManager::Get(std::string_view key) {
    Pool* pool = Find(key);
    if (!pool) throw engine::MissingKeyError("no pool of the template " + std::string(key));
    return *pool;
}

engine::GameObject& LPoolManager::Release(std::string_view key) {
    return Get(key).PreparedObject();
}

engine::GameObject& LPoolManager::Release(std::string_view key, const engine::Vector3& pos) {
    return Get(key).PreparedObject(pos);
}

engine::GameObject& LPoolManager::Release(std::string_view key, const engine::Vector3& pos,
                                          const engine::Quaternion& rotation) {
    return Get(key).PreparedObject(pos, rotation);
}

engine::GameObject& LPoolManager::Release(std::string_view key, const engine::Vector3& pos,
                                          const engine::Quaternion& rotation,
                                          const engine::Vector3& localScale) {
    return Get(key).PreparedObject(pos, rotation, localScale);
}

void LPoolManager::DestroyAll() {
    // Passes over pools that are listed but not filled, as after InitPools threw partway.
    for (auto& [name, entry] : dic)
        if (entry.owner && entry.owner->pools[entry.index].initialized())
            entry.owner->pools[entry.index].DesAll();
}

RA_COMPONENT(LPoolManager);

}  // namespace game
