#pragma once
#include <string_view>

#include "engine/core/Object.h"
#include "engine/scene/Reflect.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class Text;
}

namespace game {

// The developer keys' feedback (with --dev only; otherwise its object is hidden at creation): a
// short line saying what a key did, shown for `holdSeconds` and then faded out over `fadeSeconds`
// of real time, so it also fades while game time is paused.
class DevToast : public SingletonManager<DevToast> {
  public:
    engine::Ref<engine::Text> label;
    float holdSeconds = 1.2f;
    float fadeSeconds = 0.6f;

    void OnCreate() override;

    // Shows `what` in the scene's toast, replacing any toast still up; nothing without one or without --dev.
    static void Show(std::string_view what);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("label", &DevToast::label);
        t.Field("holdSeconds", &DevToast::holdSeconds);
        t.Field("fadeSeconds", &DevToast::fadeSeconds);
    }

  private:
    void Put(std::string_view what);
};

}  // namespace game
