#pragma once
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Reflect.h"

namespace game {

enum class DirectionEnum { X = 0, Y = 1, Z = 2 };

}  // namespace game

template <>
struct engine::EnumNames<game::DirectionEnum> {
    static constexpr const char* values[] = {"X", "Y", "Z"};
    static constexpr const char* const* names = values;
    static constexpr int count = 3;
};

namespace game {

// A spinner: turns its object about one of its own axes at a steady rate, every physics step.
class BaseRotation : public engine::Behaviour {
  public:
    DirectionEnum direction = DirectionEnum::X;
    bool stop = false;
    float speed = 100;  // degrees per second
    float offest = 0;   // height of the MoneyMove bob

    void OnStart() override;
    void OnFixedStep() override;
    // Bobs the object up by `offest` and back, for as long as it runs; nothing starts it by itself.
    void MoneyMove();

    const engine::Vector3& spinAxis() const { return vDir; }

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("direction", &BaseRotation::direction);
        t.Field("stop", &BaseRotation::stop);
        t.Field("speed", &BaseRotation::speed);
        t.Field("offest", &BaseRotation::offest);
        t.Method("MoneyMove", &BaseRotation::MoneyMove);
    }

  private:
    engine::Task Bob();

    engine::Vector3 vDir{0, 0, 0};
    float posY = 0;
};

}  // namespace game
