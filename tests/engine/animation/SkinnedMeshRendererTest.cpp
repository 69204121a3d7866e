/*
 * Checks how a renderer keeps its blend shape weights: names map to indices, weights not yet set
 * read as 0, and written weights are held to the range 0 to 100. The fixture builds a new engine
 * with one object and two named shapes, so no weight carries over between tests. Which indices are
 * valid depends on the list of names and not on the list of weights.
 */
#include "engine/animation/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {
namespace {

class SkinnedMeshRendererTest : public ::testing::Test {
  protected:
    SkinnedMeshRendererTest()
        : face(engine.scene().CreateObject("Face").AddComponent<SkinnedMeshRenderer>()) {
        face.blendShapes = {"Happy", "Sad"};
    }
    // Declared before face, because members are built in this order and the reference is taken
    // from an object in this engine's scene.
    Engine engine;
    SkinnedMeshRenderer& face;
};

TEST_F(SkinnedMeshRendererTest, WeightsAreKeptPerShapeWithin0To100) {
    EXPECT_EQ(face.blendShapeCount(), 2);
    EXPECT_EQ(face.GetBlendShapeIndex("Sad"), 1);
    EXPECT_EQ(face.GetBlendShapeIndex("Angry"), -1);
    EXPECT_EQ(face.GetBlendShapeName(0), "Happy");
    EXPECT_EQ(face.GetBlendShapeWeight(1), 0) << "unset weights read as 0";

    struct Row {
        float set;
        float read;
    };
    // Besides plain clamping at both ends, the rows cover NaN, which fails every ordered
    // comparison and has to end up as 0 rather than be stored.
    for (const Row row : {Row{42.5f, 42.5f}, Row{100, 100}, Row{130, 100}, Row{-5, 0},
                          Row{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(row.set);
        face.SetBlendShapeWeight(1, row.set);
        EXPECT_EQ(face.GetBlendShapeWeight(1), row.read);
        EXPECT_EQ(face.GetBlendShapeWeight(0), 0) << "the other shape is untouched";
    }
}

TEST_F(SkinnedMeshRendererTest, IndicesOutsideTheShapesThrow) {
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(face.GetBlendShapeWeight(index), std::out_of_range);
        EXPECT_THROW(face.SetBlendShapeWeight(index, 50), std::out_of_range);
        EXPECT_THROW(face.GetBlendShapeName(index), std::out_of_range);
    }
    // A weights list from a scene that is longer than the shapes does not widen the range.
    face.blendShapeWeights = {10, 20, 30};
    // The weights that do have a shape are still used: index 1 reads 20, while the surplus 30 at
    // index 2 cannot be reached.
    EXPECT_EQ(face.GetBlendShapeWeight(1), 20);
    EXPECT_THROW(face.GetBlendShapeWeight(2), std::out_of_range);
}

}  // namespace
}  // namespace engine
