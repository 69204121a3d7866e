/*
 * Builds small scenes in code, advances them by a set number of frames and compares the resulting
 * transforms, sizes and log lines with values worked out by hand. The fixture-based tests share
 * one pattern: create objects, add the component, set its fields, then call Frames(), because the
 * components do their setup work in a frame and not when they are added. Tests that loop over
 * several cases rebuild the fixture for each case so that no object carries over. The pointer test
 * runs an engine of its own, and the curve test calls plain functions without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/Bezier.h"
#include "game/presentation/BaseRotation.h"
#include "game/presentation/FenceWall.h"
#include "game/presentation/FloowMouse.h"
#include "game/presentation/RandomMove.h"
#include "game/presentation/ScrollViewController.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/presentation/TestHelpers.h"

namespace game::test {
namespace {

using engine::Vector3;

// Fence() only lays out the scene and returns the component; the wall appears during the first
// frame after it. Containers() looks the fence up by name and uses the result unchecked, so
// Fence() has to come first.
class FenceWallTest : public GameTest {
  protected:
    static constexpr int kWallLayer = 10;

    // A builder on "Fence" whose path holds `points`, built when the scene starts.
    FenceWall& Fence(const std::vector<Vector3>& points, bool closed, bool wallLayer = true) {
        // The builder looks for a layer named "Wall" and builds nothing without it, so the name is
        // registered before the first frame.
        if (wallLayer) scene().layers().SetName(kWallLayer, "Wall");
        engine::GameObject& fence = scene().CreateObject("Fence");
        engine::GameObject& path = scene().CreateObject("Path");
        // The children are created in the order of the points, and that order is the path: piece i
        // runs from child i to child i + 1.
        for (size_t i = 0; i < points.size(); ++i)
            scene().CreateObject(Name("P", i), &path.transform()).transform().SetPosition(points[i]);
        auto& wall = fence.AddComponent<FenceWall>();
        wall.PathParent = path.transform();
        wall.IsClose = closed;
        return wall;
    }
    std::vector<engine::GameObject*> Containers() {
        std::vector<engine::GameObject*> found;
        // Only direct children of the fence count, so a container that a rebuild has removed must
        // have left this list to go uncounted.
        for (engine::Transform* child : scene().Find("Fence")->transform().children())
            if (child->gameObject().name == "FenceWall") found.push_back(&child->gameObject());
        return found;
    }
};

// Corners in walking order, so every side is 10 long, including the one from the last corner back
// to the first.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

TEST_F(FenceWallTest, ASquareGetsOneOverlappingPiecePerSideOnTheWallLayer) {
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        // The test framework has already called SetUp once and will call TearDown once more at the
        // end, so tearing down first keeps the calls paired. Without the fresh scene the second
        // pass would add another "Fence" and the lookup by name would be ambiguous.
        TearDown();
        SetUp();
        Fence(kSquare, closed);
        Frames(1);
        const auto containers = Containers();
        ASSERT_EQ(containers.size(), 1u);
        const auto& pieces = containers[0]->transform().children();
        // Closing the path adds the piece from P3 back to P0. An open path stops at P2->P3, so the
        // last entry of both tables below goes unused.
        ASSERT_EQ(pieces.size(), closed ? 4u : 3u);
        const std::vector<std::string> names = {"P0->P1", "P1->P2", "P2->P3", "P3->P0"};
        const std::vector<Vector3> middles = {{5, 0, 0}, {10, 0, 5}, {5, 0, 10}, {0, 0, 5}};
        for (size_t i = 0; i < pieces.size(); ++i) {
            engine::GameObject& piece = pieces[i]->gameObject();
            EXPECT_EQ(piece.name, names[i]);
            EXPECT_EQ(piece.layer, kWallLayer);
            EXPECT_TRUE(Near(piece.transform().position(), middles[i]));
            auto* box = piece.GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            // The length is the side plus 0.5 of overlap: 10 + 0.5 = 10.5. The box is 10 high with
            // its centre at 5, so its bottom edge is level with the path points.
            EXPECT_TRUE(Near(box->size, {10.5f, 10, 1}));
            EXPECT_TRUE(Near(box->center, {0, 5, 0}));
            // The long side lies along the segment: both of its ends are on the side's line.
            const Vector3 along = piece.transform().right() * 5.25f;
            const Vector3 end = piece.transform().position() + along;
            // Even pieces run along x, so their end must keep the side's z; odd ones run along z
            // and must keep its x. For piece 1, with its middle at {10, 0, 5}, the end's x has to
            // be 10.
            EXPECT_NEAR(i % 2 == 0 ? end.z : end.x, middles[i][i % 2 == 0 ? 2 : 0], 1e-3f);
        }
    }
}

struct YawCase {
    Vector3 from, to;
    float yaw;
};

class FenceWallYaw : public FenceWallTest, public ::testing::WithParamInterface<YawCase> {};

TEST_P(FenceWallYaw, TurnsThePieceOntoItsSegment) {
    const YawCase c = GetParam();
    // Three points make a path; the first piece is the segment under test.
    Fence({c.from, c.to, c.to + Vector3(0, 0, 50)}, false);
    Frames(1);
    engine::Transform& piece = Containers().at(0)->transform().GetChild(0);
    const Vector3 euler = piece.eulerAngles();
    // Angles may come back as 270 where the case says -90: 270 + 90 + 720 = 1080, which leaves 0.
    // The 720 keeps the argument positive, since fmod keeps the sign. Taking the smaller of off
    // and 360 - off in the next line also accepts a result just below a full turn.
    const float off = std::fmod(euler.y - c.yaw + 720.0f, 360.0f);
    EXPECT_NEAR(std::min(off, 360.0f - off), 0.0f, 1e-2f) << "yaw " << euler.y;
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
}

// The fourth case runs backwards along x and still expects 0, not 180: the piece has to lie on the
// line of its segment, but its right axis need not point from the first point to the second.
INSTANTIATE_TEST_SUITE_P(Segments, FenceWallYaw,
                         ::testing::Values(YawCase{{0, 0, 0}, {10, 0, 0}, 0},
                                           YawCase{{0, 0, 0}, {0, 0, 10}, -90},
                                           YawCase{{0, 0, 0}, {0, 0, -10}, 90},
                                           YawCase{{10, 0, 0}, {0, 0, 0}, 0},
                                           YawCase{{0, 0, 0}, {10, 0, 10}, -45}));

TEST_F(FenceWallTest, BuildingAgainLeavesOneContainerAndTheOldOneGoes) {
    FenceWall& wall = Fence(kSquare, true);
    Frames(1);
    engine::GameObject* first = Containers().at(0);
    // Called directly, in the middle of a running scene. The container count is checked before
    // another frame passes, so the swap must be complete when the call returns.
    wall.CreateFenceWall();
    EXPECT_EQ(Containers().size(), 1u);
    EXPECT_NE(Containers()[0], first);
    // The reference is taken before the next frame so that it can show the old object's end: it
    // must read as empty once that frame has run.
    engine::Ref<engine::GameObject> old(first);
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(Containers().at(0)->transform().childCount(), 4);
}

TEST_F(FenceWallTest, FewerThanThreePointsBuildAnEmptyContainer) {
    Fence({{0, 0, 0}, {10, 0, 0}}, true);
    Frames(1);
    ASSERT_EQ(Containers().size(), 1u);
    // Too short a path still gives a container, just without pieces. A missing layer, in the next
    // test, gives no container at all.
    EXPECT_EQ(Containers()[0]->transform().childCount(), 0);
}

TEST_F(FenceWallTest, WithoutAWallLayerNothingIsBuiltAndTheLogSaysWhy) {
    Fence(kSquare, true, /*wallLayer=*/false);
    Frames(1);
    EXPECT_TRUE(Containers().empty());
    EXPECT_TRUE(engine::Log::Contains("no layer named \"Wall\""));
}

// Coinciding points have no direction, and normalising a zero vector would put NaN into the
// transform. The expected length is the overlap alone, 0 + 0.5. A third point is needed because
// shorter paths build no pieces.
TEST_F(FenceWallTest, TwoPointsOnTopOfEachOtherGiveAShortPieceInsteadOfNaN) {
    Fence({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, false);
    Frames(1);
    engine::Transform& piece = Containers().at(0)->transform().GetChild(0);
    EXPECT_TRUE(Near(piece.position(), {0, 0, 0}));
    EXPECT_TRUE(Near(piece.GetComponent<engine::BoxCollider>()->size, {0.5f, 10, 1}));
}

class SpinnerTest : public GameTest {};

TEST_F(SpinnerTest, TurnsAboutItsOwnAxisAtItsSpeedUnlessStopped) {
    struct Case {
        DirectionEnum direction;
        bool stop;
        Vector3 axis;  // the object's own axis the turn is about
    };
    // X turns about the negative axis, unlike Y and Z. The zero axis of the stopped case is never
    // used, because the expected rotation is then simply the start.
    for (const Case c : {Case{DirectionEnum::X, false, {-1, 0, 0}}, Case{DirectionEnum::Y, false, {0, 1, 0}},
                         Case{DirectionEnum::Z, false, {0, 0, 1}}, Case{DirectionEnum::X, true, {0, 0, 0}}}) {
        TearDown();
        SetUp();
        engine::GameObject& object = scene().CreateObject("Spinner");
        object.transform().SetEulerAngles({0, 30, 0});  // a turned start, so local and world axes differ
        auto& spin = object.AddComponent<BaseRotation>();
        spin.direction = c.direction;
        spin.stop = c.stop;
        // One fixed step per frame: 50 steps of 0.02 s are one second, 100 degrees.
        Frames(50, 0.02f);
        // Multiplying the turn on the right applies it in the object's own frame; on the left it
        // would turn about the world axes.
        const engine::Quaternion expected =
            c.stop ? engine::FromEuler({0, 30, 0})
                   : engine::FromEuler({0, 30, 0}) * glm::angleAxis(100 * engine::kDeg2Rad, c.axis);
        // Comparing turned base vectors avoids a false mismatch between q and -q, which are the
        // same rotation. The wider tolerance leaves room for rounding summed over 50 steps.
        for (const Vector3 axis : {engine::vec3::right, engine::vec3::up, engine::vec3::forward})
            EXPECT_TRUE(Near(object.transform().rotation() * axis, expected * axis, 2e-3f))
                << static_cast<int>(c.direction) << (c.stop ? " stopped" : "");
    }
}

TEST_F(SpinnerTest, MoneyMoveBobsUpByTheOffsetAndBack) {
    engine::GameObject& object = scene().CreateObject("Coin");
    object.transform().SetPosition({0, 2, 0});
    auto& spin = object.AddComponent<BaseRotation>();
    spin.stop = true;
    spin.offest = 0.5f;
    Frames(1, 0.02f);
    spin.MoneyMove();
    // One leg takes 45 x 0.02 = 0.9 s and ends at 2 + 0.5 = 2.5, so the offset is added to the
    // starting height.
    Frames(45, 0.02f);
    EXPECT_NEAR(object.transform().position().y, 2.5f, 1e-3f);
    Frames(45, 0.02f);
    EXPECT_NEAR(object.transform().position().y, 2.0f, 1e-3f);
    Frames(20, 0.02f);
    EXPECT_GT(object.transform().position().y, 2.1f);  // on its way up again
}

class MoverTest : public GameTest {};

TEST_F(MoverTest, GlidesToItsParentsOriginFacingItsWayAndStays) {
    engine::GameObject& parent = scene().CreateObject("Track");
    parent.transform().SetPosition({5, 0, 5});
    engine::GameObject& mover = scene().CreateObject("Mover", &parent.transform());
    // The local vector {3, 0, 4} is 5 long, which gives the facing {0.6, 0, 0.8} and, at 0.5 units
    // a second, a trip of 10 s.
    mover.transform().SetLocalPosition({3, 0, 4});
    mover.AddComponent<RandomMove>().speed = 0.5f;
    Frames(1, 0.05f);
    // Facing along the local position vector, from the parent's origin outwards.
    EXPECT_TRUE(Near(mover.transform().forward(), Vector3(0.6f, 0, 0.8f)));
    Frames(99, 0.05f);  // 5 s: half of the 5 units
    EXPECT_TRUE(Near(mover.transform().localPosition(), {1.5f, 0, 2}, 2e-3f));
    Frames(100, 0.05f);
    EXPECT_TRUE(Near(mover.transform().localPosition(), {0, 0, 0}));
    // A further second after arrival shows that the mover neither overshoots nor sets off again.
    Frames(20, 0.05f);
    EXPECT_TRUE(Near(mover.transform().position(), {5, 0, 5}));
    // The goal reported is the local origin, despite the method's name.
    EXPECT_TRUE(Near(mover.GetComponent<RandomMove>()->GetRandomPos(), {0, 0, 0}));
}

TEST_F(MoverTest, ASpeedOfZeroStaysPut) {
    engine::GameObject& mover = scene().CreateObject("Mover");
    mover.transform().SetLocalPosition({3, 0, 4});
    mover.AddComponent<RandomMove>().speed = 0;
    Frames(10);
    EXPECT_TRUE(Near(mover.transform().localPosition(), {3, 0, 4}));
}

class ListSizerTest : public GameTest {};

TEST_F(ListSizerTest, TheGridGetsTheWidthOfItsColumnsAndSpacing) {
    engine::GameObject& list = scene().CreateObject("List");
    list.AddComponent<engine::RectTransform>();
    engine::GameObject& grid = scene().CreateObject("Grid", &list.transform());
    auto& rect = grid.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({300, 150});
    auto& layout = grid.AddComponent<engine::GridLayoutGroup>();
    layout.constraint = engine::GridConstraint::FixedColumnCount;
    layout.constraintCount = 4;
    layout.cellSize = {200, 120};
    layout.spacing = {20, 5};
    auto& sizer = list.AddComponent<ScrollViewController>();
    Frames(1);
    // Four columns of 200 and three gaps of 20 make 800 + 60 = 860. The height stays at the 150
    // set above.
    EXPECT_FLOAT_EQ(rect.rect().width(), 860);
    EXPECT_FLOAT_EQ(rect.rect().height(), 150);
    EXPECT_EQ(sizer.gridLayout.get(), &layout);
    // The static instance stays empty even while a working component is in the scene.
    EXPECT_FALSE(ScrollViewController::instance);
}

TEST_F(ListSizerTest, WithoutAGridItFailsAlone) {
    scene().CreateObject("List").AddComponent<ScrollViewController>();
    Frames(1);
    // The failure ends up in the log with the method and object named, and Frames() returns
    // normally.
    EXPECT_TRUE(
        engine::Log::Contains("ScrollViewController.OnCreate on List: no GridLayoutGroup beneath List"));
}

TEST(PointerFollowerTest, PutsItsObjectUnderThePointerInScreenPixels) {
    engine::Engine engine(1, "Main");
    engine::GameObject& dot = engine.scene().CreateObject("Dot");
    dot.AddComponent<FloowMouse>();
    // The component gets one frame before the pointer moves, so the next frame alone has to bring
    // the dot to the new position.
    engine.Frame(1.0f / 60);
    engine.input().PointerMove({320, 480});
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(Near(dot.transform().position(), {320, 480, 0}));
}

TEST(BezierTest, APathSamplesFifteenPointsEndingAtTheEnd) {
    const Vector3 a{0, 0, 0}, c{5, 10, 0}, b{10, 0, 0};
    const auto path = Bezier::Bezier2Path(a, c, b);
    ASSERT_EQ(path.size(), 15u);
    EXPECT_TRUE(Near(path.back(), b));
    // The samples lie at t = 1/15, 2/15 up to 15/15, so the start point is left out and the end
    // point is included.
    EXPECT_TRUE(Near(path.front(), Bezier::Bezier2(a, c, b, 1.0f / 15)));
    // At t = 0.5 the weights are 1/4, 1/2 and 1/4: x = 2.5 + 2.5 = 5 and y = 10 / 2 = 5.
    EXPECT_TRUE(Near(Bezier::Bezier2(a, c, b, 0.5f), {5, 5, 0}));
    EXPECT_TRUE(Near(Bezier::Bezier3Path(a, c, c, b).back(), b));
    // The cubic weights at the middle are 1/8, 3/8, 3/8 and 1/8: x = (30 + 10) / 8 = 5 and y = (30
    // + 30) / 8 = 7.5.
    EXPECT_TRUE(Near(Bezier::Bezier3(a, {0, 10, 0}, {10, 10, 0}, b, 0.5f), {5, 7.5f, 0}));
}

}  // namespace
}  // namespace game::test
