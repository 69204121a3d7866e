#pragma once
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

// Clones an object (a template or a world object) with its children and components into the world,
// under `parent` (or at the root), keeping the original's local position, rotation and scale
// relative to that parent. References that pointed inside the original now point inside the clone.
// The clone is activated last, so its handlers see a complete hierarchy.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// The same, as a new template (for templates that extend another).
GameObject& CloneTemplate(const GameObject& original, Transform* parent = nullptr);
// The objects a clone of `original` makes: it and everything under it.
std::size_t CloneSize(const GameObject& original);

}  // namespace engine
