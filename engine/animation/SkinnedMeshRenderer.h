#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// A mesh deformed by named blend shapes. Each shape has a weight from 0 (off) to 100 (full);
// the renderer reads them, game code sets them by index.
class SkinnedMeshRenderer : public Behaviour {
  public:
    std::vector<std::string> blendShapes;  // the shapes' names, by index
    std::vector<float> blendShapeWeights;  // by index; missing entries read as 0

    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    // Index of the named shape, or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    // These throw std::out_of_range for an index outside 0..blendShapeCount()-1.
    const std::string& GetBlendShapeName(int index) const;
    float GetBlendShapeWeight(int index) const;
    // Clamped to 0..100 (a value that is not a number sets 0).
    void SetBlendShapeWeight(int index, float weight);

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("blendShapes", &SkinnedMeshRenderer::blendShapes);
        t.Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
    }

  private:
    void CheckIndex(int index) const;
};

}  // namespace engine
