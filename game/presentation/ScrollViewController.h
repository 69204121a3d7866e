#pragma once
#include "engine/core/Object.h"
#include "engine/scene/Reflect.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class GridLayoutGroup;
}

namespace game {

// Sizes a horizontal list of images: at creation the grid among its children gets exactly the
// width of its fixed columns and the spacing between them. It does this instead of registering as
// the singleton, so `instance` stays empty.
class ScrollViewController : public SingletonManager<ScrollViewController> {
  public:
    engine::Ref<engine::GridLayoutGroup> gridLayout;

    void OnCreate() override;

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("gridLayout", &ScrollViewController::gridLayout);
    }

  private:
    int imageCount = 0;
    float imageWidth = 0;
    float gridLayoutWidth = 0;
    float paddingLeft = 0;
};

}  // namespace game
