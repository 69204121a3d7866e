/*
 * Looks up blend shapes and reads and writes their weights by index. The list of names decides
 * which indices are valid, while the weight list may be shorter or hold odd values, so both the
 * getter and the setter limit what passes through.
 */
#include "engine/animation/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view name) const {
    auto it = std::find(blendShapes.begin(), blendShapes.end(), name);
    return it == blendShapes.end() ? -1 : static_cast<int>(it - blendShapes.begin());
}

// Checks against the names, not the weights, so callers must still guard their access to
// blendShapeWeights.
void SkinnedMeshRenderer::CheckIndex(int index) const {
    if (index < 0 || index >= blendShapeCount())
        throw std::out_of_range("blend shape index " + std::to_string(index) + " out of range on " +
                                gameObject().Path() + " (" + std::to_string(blendShapeCount()) + " shapes)");
}

const std::string& SkinnedMeshRenderer::GetBlendShapeName(int index) const {
    CheckIndex(index);
    return blendShapes[static_cast<size_t>(index)];
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    CheckIndex(index);
    const auto i = static_cast<size_t>(index);
    // A scene may hold any number; what the mesh shows is 0..100.
    const float weight = i < blendShapeWeights.size() ? blendShapeWeights[i] : 0.0f;
    return std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 100.0f);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    CheckIndex(index);
    const auto i = static_cast<size_t>(index);
    // Grows to full size at once: with three names and one weight, setting index 2 also adds a 0
    // for index 1.
    if (blendShapeWeights.size() < blendShapes.size()) blendShapeWeights.resize(blendShapes.size(), 0.0f);
    blendShapeWeights[i] = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 100.0f);
}

RA_COMPONENT(SkinnedMeshRenderer);

}  // namespace engine
