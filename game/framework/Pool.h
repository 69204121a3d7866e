#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/scene/Ceiling.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Reflect.h"

namespace game {

// Where a pool's clones live: under the pool service, under the world-space canvas, or under the
// screen-overlay canvas.
enum class PoolType { Obj = 0, UI = 1, ScreenUI = 2 };

// Clones of one template, made in advance and handed out in rotation. A clone is free while its
// object is inactive; its user hands it back by deactivating it. Nothing is ever destroyed.
struct Pool {
    // The most clones one pool makes at start (the scene's largest has 30).
    static constexpr int kMaxSize = 1000;

    int size = 1;
    PoolType poolType = PoolType::Obj;
    engine::Ref<engine::GameObject> templateObject;  // "template" in scene files; its name is the key
    engine::Ref<engine::Transform> parent;
    bool repeat = false;

    const engine::Ref<engine::GameObject>& Template() const { return templateObject; }
    // How many clones the pool has made so far.
    int runTimeSize() const { return static_cast<int>(queue_.size()); }

    void Initialize(engine::Transform* holder);
    engine::GameObject& PreparedObject();
    engine::GameObject& PreparedObject(const engine::Vector3& position);
    engine::GameObject& PreparedObject(const engine::Vector3& position, const engine::Quaternion& rotation);
    engine::GameObject& PreparedObject(const engine::Vector3& position, const engine::Quaternion& rotation,
                                       const engine::Vector3& localScale);
    // Hides every clone; the rotation order stays.
    void DesAll();
    bool initialized() const { return initialized_; }

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("size", &Pool::size, engine::Ceiling(kMaxSize, "clones in a pool"));
        t.Field("poolType", &Pool::poolType);
        t.Field("template", &Pool::templateObject);
        t.Field("parent", &Pool::parent);
        t.Field("repeat", &Pool::repeat);
    }

  private:
    engine::GameObject& Copy();
    engine::GameObject& AvailableObject();
    engine::GameObject& Front() const { return *queue_[head_]; }
    void PushBack(engine::GameObject& clone);
    void MoveFrontToBack();

    // A ring: queue_[head_] is the front, the element before it the back. Handing out rotates it
    // without allocating; only a new clone grows it.
    std::vector<engine::Ref<engine::GameObject>> queue_;
    size_t head_ = 0;
    bool initialized_ = false;
};

}  // namespace game

template <>
struct engine::EnumNames<game::PoolType> {
    static constexpr const char* values[] = {"Obj", "UI", "ScreenUI"};
    static constexpr const char* const* names = values;
    static constexpr int count = 3;
};
