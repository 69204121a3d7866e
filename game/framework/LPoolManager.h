#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Reflect.h"
#include "game/framework/BaseFuncManager.h"
#include "game/framework/Decimal.h"
#include "game/framework/Pool.h"

namespace game {

// The object pool service: one pool per template of the scene's configuration, filled at creation.
// Callers ask by template name for a shown clone and hand it back by hiding it.
class LPoolManager : public BaseFuncManager {
  public:
    std::vector<Pool> pools;

    // The most objects the pools of one service make at start, every object of each clone counted
    // (Main's make about six hundred): a pool may clone any object of the scene, however large.
    static constexpr std::size_t kMaxPooledObjects = 20000;
    // Why the pools would make too many objects at start, or "".
    static std::string PooledObjectsProblem(const LPoolManager& manager);

    void OnCreate() override;

    // A shown clone of the named template; throws MissingKeyError for an unknown name.
    static engine::GameObject& Release(std::string_view key);
    static engine::GameObject& Release(std::string_view key, const engine::Vector3& pos);
    static engine::GameObject& Release(std::string_view key, const engine::Vector3& pos,
                                       const engine::Quaternion& rotation);
    static engine::GameObject& Release(std::string_view key, const engine::Vector3& pos,
                                       const engine::Quaternion& rotation, const engine::Vector3& localScale);
    // The floating "+" text of a payment at a world point: the amount after the earnings ratio,
    // rising and fading from the point's place on the screen. Pays nothing itself.
    static engine::GameObject& ReleaseMoney(const Decimal& money, const engine::Vector3& worldPos);
    // Hides every clone of every pool.
    static void DestroyAll();
    // The pool of a template name, or nullptr.
    static Pool* Find(std::string_view key);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("pools", &LPoolManager::pools);
        t.Check(&LPoolManager::PooledObjectsProblem);
    }

  private:
    void InitPools();

    // Pools by template name: the service that owns each and its index there, so a pool of a
    // removed service reads as absent instead of dangling.
    struct Entry {
        engine::Ref<LPoolManager> owner;
        size_t index;
    };
    static std::map<std::string, Entry, std::less<>> dic;
    static Pool& Get(std::string_view key);
};

}  // namespace game
