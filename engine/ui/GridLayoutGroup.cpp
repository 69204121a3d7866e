/*
 * Collects the active child rects, derives a column count from how many there are, then turns each
 * child's index into a column and row and places it there. Hidden children take no slot, so later
 * ones move up. The pointer list is refilled on every call and read only within it.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RA_COMPONENT(GridLayoutGroup);

int GridLayoutGroup::Columns(int children) const {
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case GridConstraint::FixedRowCount: {
            const int rows = std::max(1, constraintCount);
            // Rounds up so the rows suffice: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
            return std::max(1, (children + rows - 1) / rows);
        }
        case GridConstraint::Flexible: {
            const auto* rect = RectTransform::On(gameObject());
            // n cells have n - 1 gaps, hence the extra spacing added to the width below: 320 wide,
            // cells 100, spacing 10 gives 330 / 110 = 3.
            const float step = cellSize.x + spacing.x;
            if (!rect || step <= 0) return std::max(1, children);
            // A little slack, so a width meant to hold exactly n cells holds n after float rounding.
            const float fit = std::floor((rect->rect().width() + spacing.x) / step + 1e-4f);
            return std::max(1, static_cast<int>(fit));
        }
    }
    return 1;
}

void GridLayoutGroup::Arrange() {
    std::vector<RectTransform*>& cells = cells_;
    cells.clear();
    for (Transform* child : transform().children())
        if (child->gameObject().activeSelf())
            if (auto* rect = RectTransform::On(child->gameObject())) cells.push_back(rect);
    const int columns = Columns(static_cast<int>(cells.size()));
    const Vector2 corner{0, 1};  // the top left of this rect
    for (size_t i = 0; i < cells.size(); ++i) {
        RectTransform& cell = *cells[i];
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const Vector2 pivot = cell.pivot();
        // Y grows upward, so rows go negative. With cells of 100, spacing 10 and pivot 0.5, column
        // 1 of row 0 lands at (160, -50).
        const Vector2 anchored{column * (cellSize.x + spacing.x) + pivot.x * cellSize.x,
                               -(row * (cellSize.y + spacing.y) + (1 - pivot.y) * cellSize.y)};
        // Unchanged cells are left alone, so that arranging every frame costs nothing.
        if (cell.anchorMin() == corner && cell.anchorMax() == corner && cell.sizeDelta() == cellSize &&
            glm::all(glm::lessThan(glm::abs(cell.anchoredPosition() - anchored), Vector2(1e-3f))))
            continue;
        cell.Place(corner, corner, cellSize, anchored);
    }
}

}  // namespace engine
