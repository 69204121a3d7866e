/*
 * Lets a panel be shown, hidden, scaled and coloured as a whole. OnCreate gathers the images and
 * texts once, and the UITo methods reach them through ForEachElement, so elements added later are
 * not affected. Show and Hide record the flag and leave the visible change to LShow and LHide,
 * which a panel can override.
 */
#include "game/economy/BaseUIManager.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void BaseUIManager::OnCreate() {
    // Emptied first so that a second call does not list elements twice.
    imagelist.clear();
    textlist.clear();
    for (engine::Image* image : gameObject().GetComponentsInChildren<engine::Image>(true))
        imagelist.emplace_back(image);
    for (engine::Text* text : gameObject().GetComponentsInChildren<engine::Text>(true))
        textlist.emplace_back(text);
    // Comes last so that an override of Adapt finds the lists filled.
    Adapt();
}

void BaseUIManager::Show() {
    // Set before LShow, so code run by the activation already sees the panel as showing.
    ShowIng = true;
    LShow();
}

void BaseUIManager::Hide() {
    ShowIng = false;
    LHide();
}

void BaseUIManager::LShow() {
    gameObject().SetActive(true);
}
void BaseUIManager::LHide() {
    gameObject().SetActive(false);
}
void BaseUIManager::Adapt() {
    rect = GetComponent<engine::RectTransform>();
}

template <class Visit>
void BaseUIManager::ForEachElement(std::string_view except, Visit&& visit) {
    for (auto& image : imagelist)
        if (image->gameObject().name != except) visit(static_cast<engine::Graphic&>(*image));
    for (auto& text : textlist)
        if (text->gameObject().name != except) visit(static_cast<engine::Graphic&>(*text));
}

// Sets each element's local scale, so nested elements multiply: at 0.5, a text inside an image
// ends up at 0.25.
void BaseUIManager::UIToScale(const engine::Vector3& scale, std::string_view except) {
    ForEachElement(except, [&](engine::Graphic& element) { element.transform().SetLocalScale(scale); });
}

void BaseUIManager::UIToScaleTween(const engine::Vector3& scale, float timer, std::string_view except) {
    ForEachElement(except, [&](engine::Graphic& element) {
        // Unscaled time keeps the tween running while the game's time is stopped or slowed.
        engine::TweenScale(element.transform(), scale, timer).SetUnscaled(true);
    });
}

void BaseUIManager::UIToColor(const engine::Color& color, std::string_view except) {
    ForEachElement(except, [&](engine::Graphic& element) { element.color = color; });
}

void BaseUIManager::UIToColorTween(const engine::Color& color, float timer, std::string_view except) {
    ForEachElement(except, [&](engine::Graphic& element) {
        // The tween outlives this call, so its getter and setter hold a Ref instead of the
        // lambda's parameter.
        engine::Ref<engine::Graphic> target = &element;
        engine::TweenTo<engine::Color>([target] { return target->color; },
                                       [target](const engine::Color& c) { target->color = c; }, color, timer)
            .SetTarget(element)
            .SetUnscaled(true);
    });
}

}  // namespace game
