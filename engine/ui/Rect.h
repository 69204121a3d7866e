#pragma once
#include "engine/math/Math.h"

namespace engine {

// An axis-aligned rectangle: its lower-left corner and its size. A negative size contains nothing.
struct Rect {
    Vector2 min{0, 0};
    Vector2 size{0, 0};

    Vector2 max() const { return min + size; }
    Vector2 center() const { return min + size * 0.5f; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    // Edges included, so a point on the border of two touching rects is inside both.
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= max().x && p.y <= max().y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
