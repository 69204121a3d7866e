#pragma once
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace game {

// The base of every screen panel: shows and hides the panel's object and keeps every image and
// text inside it, so they can be scaled or coloured together, sparing the elements of one name.
class BaseUIManager : public BaseBehaviour {
  public:
    std::vector<engine::Ref<engine::Image>> imagelist;
    std::vector<engine::Ref<engine::Text>> textlist;
    engine::Ref<engine::RectTransform> rect;
    bool ShowIng = false;

    // Collects the panel's images and texts (inactive ones included), then Adapt().
    void OnCreate() override;

    void Show();
    void Hide();
    virtual void LShow();
    virtual void LHide();
    virtual void Adapt();

    // Every image, then every text, whose object's name is not `except`.
    void UIToScale(const engine::Vector3& scale, std::string_view except = "");
    void UIToScaleTween(const engine::Vector3& scale, float timer, std::string_view except = "");
    void UIToColor(const engine::Color& color, std::string_view except = "");
    void UIToColorTween(const engine::Color& color, float timer, std::string_view except = "");

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("ShowIng", &BaseUIManager::ShowIng);
    }

  private:
    template <class Visit>
    void ForEachElement(std::string_view except, Visit&& visit);
};

}  // namespace game
