/*
 * Finds the grid beneath this object, works out the width of its columns from the grid's own
 * settings, and applies it once at creation. Later changes to those settings are not followed.
 */
#include "game/presentation/ScrollViewController.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ScrollViewController::OnCreate() {
    gridLayout = gameObject().GetComponentInChildren<engine::GridLayoutGroup>(true);
    if (!gridLayout) throw engine::MissingReferenceError("no GridLayoutGroup beneath " + gameObject().Path());
    auto* rect = gridLayout->GetComponent<engine::RectTransform>();
    if (!rect) throw engine::MissingReferenceError(gridLayout->gameObject().Path() + " has no RectTransform");
    imageCount = gridLayout->constraintCount;
    imageWidth = gridLayout->cellSize.x;
    paddingLeft = gridLayout->spacing.x;
    // There is one gap fewer than there are columns: 3 columns of 100 with spacing 10 give 300 +
    // 20 = 320.
    gridLayoutWidth =
        imageWidth * static_cast<float>(imageCount) + paddingLeft * static_cast<float>(imageCount - 1);
    rect->SetWidth(gridLayoutWidth);
}

RA_COMPONENT(ScrollViewController);

}  // namespace game
