#pragma once
#include "engine/core/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Reflect.h"

namespace game {

enum class IsEnable { No = 0, Yes = 1 };

}  // namespace game

template <>
struct engine::EnumNames<game::IsEnable> {
    static constexpr const char* values[] = {"No", "Yes"};
    static constexpr const char* const* names = values;
    static constexpr int count = 2;
};

namespace game {

class MsgTips;

// A bobbing, spinning marker in the world with the card of the MsgTips on its object. It shows
// while its stored flag (its object's name, scoped to the scene) is 1, which a game phase sets
// when it first shows it, and is hidden for good once the player ("Player" tag) reaches it.
class ArrowMark : public engine::Behaviour {
  public:
    IsEnable isEnable = IsEnable::No;  // not read
    float moveSpeed = 1;               // seconds per leg of the bob
    float rotateSpeed = 10;            // degrees per second

    void OnStart() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDisable() override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("isEnable", &ArrowMark::isEnable);
        t.Field("moveSpeed", &ArrowMark::moveSpeed);
        t.Field("rotateSpeed", &ArrowMark::rotateSpeed);
    }

  private:
    // The card of the MsgTips on this object, or nullptr when there is none or it has no card.
    engine::GameObject* Card() const;
};

}  // namespace game
