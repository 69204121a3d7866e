#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class RectTransform;

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

template <>
struct EnumNames<GridConstraint> {
    static constexpr const char* const names[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
    static constexpr int count = 3;
};

// Lays out the active children (those with a rect transform) in cells, row by row from the top
// left of its own rect: each child is anchored at the top left, sized cellSize, and its pivot put
// where it falls inside its cell. The columns are constraintCount (FixedColumnCount), as many as
// the row count needs (FixedRowCount), or as many as fit the rect's width (Flexible, at least one).
// It runs at every canvas refresh, so children shown or hidden close up at once.
class GridLayoutGroup : public Behaviour {
  public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    // The number of columns for `children` cells.
    int Columns(int children) const;
    // Places the children now.
    void Arrange();

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("cellSize", &GridLayoutGroup::cellSize);
        t.Field("spacing", &GridLayoutGroup::spacing);
        t.Field("constraint", &GridLayoutGroup::constraint);
        t.Field("constraintCount", &GridLayoutGroup::constraintCount);
    }

  private:
    std::vector<RectTransform*> cells_;  // kept between arrangements: arranging allocates nothing
};

}  // namespace engine
