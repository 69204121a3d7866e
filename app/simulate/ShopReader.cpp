/*
 * Builds a ShopView from the UI objects of a scene. The constructor checks that the shop buttons
 * and the weapon bar exist, and Read looks them up again on each call, so the view reflects the
 * screen at that moment. Printed prices go through ParseAmount, which turns the shortened text
 * back into a number.
 */
#include "app/simulate/ShopReader.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace app::simulate {

namespace {

// Same order as the shop array in Read, which pairs the two by index.
constexpr const char* kShopButtons[] = {"UI/UpgradePanel/Add", "UI/UpgradePanel/Merge",
                                        "UI/UpgradePanel/Earning"};
constexpr const char* kWeaponBar = "UI/WeaponBar";

// A button counts as lit when its object is active along with its parents and the Button component
// is both enabled and interactable.
bool Lit(const engine::GameObject& object) {
    const auto* button = object.GetComponent<engine::Button>();
    return object.activeInHierarchy() && button && button->enabled() && button->interactable;
}

// Gives 0 when the label is missing, hidden, has no text component or does not read as an amount,
// so 0 means that no price could be read.
double PriceOn(const engine::GameObject* label) {
    if (!label || !label->activeInHierarchy()) return 0;
    const auto* text = label->GetComponent<engine::Text>();
    return text ? ParseAmount(text->text).value_or(0) : 0;
}

}  // namespace

std::optional<double> ParseAmount(std::string text) {
    if (!text.empty() && text.front() == '$') text.erase(0, 1);
    if (text.empty()) return std::nullopt;
    double scale = 1;
    switch (text.back()) {
        case 'K':
            scale = 1e3;
            break;
        case 'M':
            scale = 1e6;
            break;
        case 'G':
            scale = 1e9;
            break;
        case 'T':
            scale = 1e12;
            break;
        default:
            break;
    }
    if (scale != 1) text.pop_back();
    // "$3,5M" loses its sign and suffix, becomes "3.5" and gives 3500000. A comma is never a
    // thousands separator: "1,234.5" turns into "1.234.5", which the check below rejects.
    for (char& c : text)
        if (c == ',') c = '.';
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod must use up the whole text. The empty test is needed as well: "$K" leaves nothing to
    // parse, and the end pointer alone would accept that as 0.
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return value * scale;
}

// Read dereferences the results of Find for these paths without a check, so the objects must stay
// in the scene, and the scene must outlive the reader.
ShopReader::ShopReader(engine::Scene& scene) : scene_(&scene) {
    for (const char* path : kShopButtons)
        if (!scene.Find(path)) throw std::runtime_error(std::string("the scene has no shop button ") + path);
    if (!scene.Find(kWeaponBar)) throw std::runtime_error(std::string("the scene has no ") + kWeaponBar);
}

ShopView ShopReader::Read() const {
    ShopView view;
    ShopButton* shop[] = {&view.add, &view.merge, &view.earning};
    for (int i = 0; i < 3; ++i) {
        const engine::GameObject& button = *scene_->Find(kShopButtons[i]);
        shop[i]->path = kShopButtons[i];
        shop[i]->interactable = Lit(button);
        shop[i]->price = PriceOn(scene_->Find(std::string(kShopButtons[i]) + "/Price"));
    }
    for (engine::Transform* child : scene_->Find(kWeaponBar)->transform().children()) {
        const engine::GameObject& object = child->gameObject();
        // Hidden weapon buttons are left out, so an index into the view's weapons need not match
        // the child's index in the bar.
        if (!object.activeInHierarchy()) continue;
        WeaponButton weapon;
        weapon.path = object.Path();
        weapon.interactable = Lit(object);
        // The first child is the price label, shown only while the weapon is on sale.
        const engine::GameObject* label =
            child->childCount() > 0 ? &child->GetChild(0).gameObject() : nullptr;
        const auto* image = object.GetComponent<engine::Image>();
        // The visible price label decides first, whatever the sprite is. Without it, a sprite
        // other than "lock" means owned, and a button with the lock sprite or no image keeps the
        // default, Locked.
        if (label && label->activeInHierarchy()) {
            weapon.look = WeaponButton::Look::ForSale;
            weapon.price = PriceOn(label);
        } else if (image && image->sprite != "lock") {
            weapon.look = WeaponButton::Look::Owned;
        }
        view.weapons.push_back(std::move(weapon));
    }
    return view;
}

}  // namespace app::simulate
